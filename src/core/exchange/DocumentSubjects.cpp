/*
 * Brings a document's subjects and sectors into the shared subject catalogue, adding only what the
 * catalogue lacks. addAll reads the full listing once, saves each missing subject and sector
 * through the catalogue, and notes each save in AddedSubjects. addMissingSubjects runs addAll; on
 * the first failure it hands those notes to removeAddedSubjects, so the catalogue loses what this
 * call put in.
 */
#include "core/exchange/DocumentSubjects.h"

#include "core/exchange/JsonFields.h"
#include "core/subjects/SubjectCatalogue.h"

#include <QHash>

namespace corvela::exchange {

namespace {

// Fills the fields that subject saves and sector saves share; for a sector the caller also sets
// codS.
subjects::SubjectForm newForm(subjects::SubjectForm::Kind kind, const QString& ord, const QString& codM,
                              const QString& shortName, const QString& name, int colour)
{
    subjects::SubjectForm form;
    form.kind = kind;
    form.ord = ord;
    form.codM = codM;
    form.nomeCurto = shortName;
    form.nome = name;
    form.cor = colour;
    return form;
}

// Adds what is missing and notes it in `added`; gives the first failure with its path.
Status addAll(subjects::SubjectCatalogue& catalogue, const QList<SubjectDocument>& wanted,
              AddedSubjects& added)
{
    auto rows = catalogue.abreMateria(subjects::SubjectCatalogue::Listing::Full);
    if (!rows)
        return Status::failure(rows.error());
    // Subjects are known by codM and sectors by their stored codS. The owner map lets a document
    // sector be matched to the subject that already holds it.
    QSet<QString> subjectCodes;
    QHash<QString, QString> sectorOwners; // codS -> codM
    for (const subjects::SubjectRow& row : rows.value()) {
        if (row.isSubject())
            subjectCodes.insert(row.codM);
        else
            sectorOwners.insert(row.codS, row.codM);
    }
    using Kind = subjects::SubjectForm::Kind;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const SubjectDocument& subject = wanted.at(i);
        const QString path = JsonFields::at(QStringLiteral("subjects"), i);
        if (!subjectCodes.contains(subject.code)) {
            // Without a key no save is tried, and the key's error becomes the failure.
            auto key = catalogue.nextSubjectKey();
            auto saved = key ? catalogue.grava(newForm(Kind::Subject, key.value(), subject.code,
                                                       subject.shortName, subject.name, subject.colour))
                             : Result<subjects::SubjectRow>::failure(key.error());
            if (!saved)
                return Status::failure(path + QStringLiteral(": ") + saved.error());
            added.subjects.append(subject.code);
            // The subject's code followed by '_' is the codS of the subject's own first sector. A
            // document sector with the subject's code maps to this same codS, so marking it owned
            // makes such a sector count as already there.
            sectorOwners.insert(subject.code + u'_', subject.code);
        }
        for (qsizetype j = 0; j < subject.sectors.size(); ++j) {
            const SectorDocument& sector = subject.sectors.at(j);
            const QString sectorPath = JsonFields::at(JsonFields::at(path, QStringLiteral("sectors")), j);
            // Sector codes are stored with '_' appended, so a document sector "X" is looked up as
            // "X_".
            const QString codS = sector.code + u'_';
            if (sectorOwners.contains(codS)) {
                // A sector owned by another subject stops the whole load; a sector owned by this
                // subject is skipped.
                if (sectorOwners.value(codS) != subject.code)
                    return Status::failure(sectorPath + QStringLiteral(": o setor ") + codS +
                                           QStringLiteral(" já é da matéria ") + sectorOwners.value(codS));
                continue;
            }
            auto key = catalogue.nextSectorKey(subject.code);
            // With no key the empty string only fills the form and no save is tried. A sector
            // takes its subject's colour.
            subjects::SubjectForm form = newForm(Kind::Sector, key ? key.value() : QString(), subject.code,
                                                 sector.shortName, sector.name, subject.colour);
            form.codS = sector.code;
            auto saved = key ? catalogue.grava(form) : Result<subjects::SubjectRow>::failure(key.error());
            if (!saved)
                return Status::failure(sectorPath + QStringLiteral(": ") + saved.error());
            // Sectors of a subject added in this same call are not noted separately; the subject's
            // entry stands for them.
            if (!added.subjects.contains(subject.code))
                added.sectors.append(codS);
            // Recording the new owner makes a later document subject that names the same sector be
            // refused.
            sectorOwners.insert(codS, subject.code);
        }
    }
    return Status::success();
}

} // namespace

Result<AddedSubjects> addMissingSubjects(subjects::SubjectCatalogue& catalogue,
                                         const QList<SubjectDocument>& wanted)
{
    AddedSubjects added;
    const Status done = addAll(catalogue, wanted, added);
    if (done)
        return added;
    // Whatever addAll saved before it failed is taken back before the fault is passed on.
    removeAddedSubjects(catalogue, added);
    return Result<AddedSubjects>::failure(done.error());
}

void removeAddedSubjects(subjects::SubjectCatalogue& catalogue, const AddedSubjects& added)
{
    // Taking back is best effort: what cannot be removed stays as a plain catalogue entry.
    for (const QString& codS : added.sectors)
        (void)catalogue.removeSector(codS);
    for (const QString& codM : added.subjects)
        (void)catalogue.removeSubject(codM);
}

} // namespace corvela::exchange
