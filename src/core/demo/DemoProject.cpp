/*
 * Turns a DemoExam into a working project in the installation. freeDemoName picks an unused DemoNN
 * name, and fitDemoCodes renames subject and sector codes that would clash with the subject
 * catalogue. createDemoProject loads the exam's document, paints each question with its sector and
 * rebuilds the rule sheet from that allotment. allotQuestions looks each question's sector up by
 * code in the installation's sector listing, so the exam's codes must match the ones stored there.
 * Each step returns the first error it meets, and the later steps are not run.
 */
#include "core/demo/DemoProject.h"

#include "core/config/Folders.h"
#include "core/demo/DemoExam.h"
#include "core/exchange/ProjectJson.h"
#include "core/project/Catalogue.h"
#include "core/project/CatalogueFilter.h"
#include "core/project/SheetSet.h"
#include "core/rules/Allocation.h"
#include "core/rules/AllocationPaint.h"
#include "core/rules/RulePoints.h"
#include "core/rules/RuleReconstruction.h"
#include "core/rules/RuleStore.h"
#include "core/subjects/SubjectCatalogue.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace corvela::demo {

namespace {

// Every question of every sheet painted with its sector, as the allocation screen's canvas does,
// and stored with the sheets.
Status allotQuestions(const InstallationContext& installation, project::SheetSet& sheets,
                      const DemoExam& exam)
{
    // Paints are keyed by the catalogue's codS, which carries the trailing "_", matching the
    // sheets' per-question sector strings.
    auto sectors =
        subjects::SubjectCatalogue(installation).abreMateria(subjects::SubjectCatalogue::Listing::Sectors);
    if (!sectors)
        return Status::failure(sectors.error());
    QHash<QString, rules::SectorPaint> paints;
    for (const subjects::SubjectRow& sector : sectors.value())
        paints.insert(sector.codS, rules::SectorPaint{sector.nomecurto, sector.codS, sector.vs, sector.cor});

    // Each sheet's allocation is loaded by sheet letter, painted question by question from 1, and
    // put back with gravaAloca before the next sheet.
    for (const DemoSheet& sheet : exam.sheets) {
        auto allocation = rules::carregaAloca(sheets, rules::AllocationPurpose::Clear, sheet.letter);
        if (!allocation)
            return Status::failure(allocation.error());
        for (int q = 1; q <= sheet.questions(); ++q) {
            const auto paint = paints.constFind(sheet.sectors.at(q - 1));
            // A sector string with no paint stops the whole allotment with a failure that names
            // it. This happens when the sheets' sector codes and the catalogue's disagree.
            if (paint == paints.constEnd())
                return Status::failure(QStringLiteral("setor não localizado: ") + sheet.sectors.at(q - 1));
            if (!rules::applyPaint(allocation.value(), q, *paint))
                return Status::failure(
                    QStringLiteral("questão %1 fora da folha %2").arg(q).arg(sheet.letter));
        }
        rules::gravaAloca(sheets, sheet.letter, allocation.value());
    }
    // The sheet set is saved once, after every sheet is painted; any earlier failure returns
    // before this call.
    if (!sheets.gravaFolhas())
        return Status::failure(QStringLiteral("não grava as folhas de ") + exam.name);
    return Status::success();
}

// "recontruir regra" in the automatic mode, without its question: the project is new.
Status rebuildRule(const InstallationContext& installation, const project::SheetSet& sheets,
                   const QString& projr)
{
    auto subjectTable = subjects::SubjectCatalogue(installation).fullTable();
    if (!subjectTable)
        return Status::failure(subjectTable.error());
    // sheetAllocations reads the allotments from sheets, so allotQuestions must have stored them
    // first.
    auto allocations = rules::sheetAllocations(sheets);
    if (!allocations)
        return Status::failure(allocations.error());
    const rules::Reconstruction rebuilt =
        rules::reconstruirRegra(allocations.value(), subjectTable.value(), false, true);
    // An incomplete reconstruction is refused rather than stored, and the failure carries
    // IncompleteAllocation's text, trimmed.
    if (rebuilt.incomplete)
        return Status::failure(rules::IncompleteAllocation.trimmed());
    // Points are computed from the rebuilt rules and saved with them under the project's reference
    // name.
    return rules::RuleStore(installation)
        .gravaRegraEPontos(projr, rebuilt.rules, rules::calculaPontos(rebuilt.rules));
}

// The first of the code's first two letters and a digit, then its first letter and two digits,
// that `fits`.
QString fittingCode(const QString& code, const std::function<bool(const QString&)>& fits)
{
    // Tries the first two letters with 1..9, then the first letter with 10..99, keeping three
    // characters for a three-character code. "MTM" tries "MT1" .. "MT9", then "M10" .. "M99". fits
    // is called for each candidate in that order, and the first one it accepts wins.
    for (int n = 1; n <= 9; ++n)
        if (const QString candidate = code.left(2) + QString::number(n); fits(candidate))
            return candidate;
    for (int n = 10; n <= 99; ++n)
        if (const QString candidate = code.left(1) + QString::number(n); fits(candidate))
            return candidate;
    return code; // a hundred codes of one letter taken: the loader says which one clashes
}

} // namespace

// Reads the catalogue into lookups keyed by bare code: subject names, each sector's owning subject
// and short name, and every code that is taken. Demo subjects are fitted in order, each before its
// sectors, because sectorFits compares a sector's owner with the subject's final code. chosen
// keeps the codes given out in this run, so no two demo subjects or sectors end up with the same
// code.
void fitDemoCodes(DemoExam& exam, const QList<subjects::SubjectRow>& catalogue)
{
    QHash<QString, QString> subjectNames; // codM -> nome
    QHash<QString, QString> sectorOwners; // codS without "_" -> codM
    QHash<QString, QString> sectorNames;  // codS without "_" -> nomecurto
    QSet<QString> used;
    for (const subjects::SubjectRow& row : catalogue) {
        if (row.isSubject()) {
            subjectNames.insert(row.codM, row.nome);
            used.insert(row.codM);
        } else {
            // Sector codes are compared without their trailing "_", so a sector "ALG_" and a
            // subject code "ALG" count as the same code.
            const QString sector = row.codS.endsWith(u'_') ? row.codS.chopped(1) : row.codS;
            sectorOwners.insert(sector, row.codM);
            sectorNames.insert(sector, row.nomecurto);
            used.insert(sector);
        }
    }
    QSet<QString> chosen;
    QHash<QString, QString> renamedSectors; // old code + "_" -> new code + "_"
    for (DemoSubject& subject : exam.subjects) {
        // A code an earlier demo made for the same subject is the demo's own.
        const auto subjectFits = [&](const QString& code) {
            // Every subject has a sector of its own code; another subject's sector may not clash.
            return !chosen.contains(code) && sectorOwners.value(code, code) == code &&
                   (!used.contains(code) || subjectNames.value(code) == subject.name);
        };
        // Example: if the catalogue has a subject MTM with the same name, the demo keeps MTM. If
        // the catalogue's MTM has another name, or MTM is another subject's sector, the code
        // becomes the first of MT1.. that fits.
        if (!subjectFits(subject.code))
            subject.code = fittingCode(subject.code, subjectFits);
        chosen.insert(subject.code);
        for (DemoSector& sector : subject.sectors) {
            // A code that no catalogue sector has may be used only if no subject holds it either.
            // An existing sector code is reused only when it already belongs to this subject's
            // fitted code under the same short name.
            const auto sectorFits = [&](const QString& code) {
                if (chosen.contains(code))
                    return false;
                if (!sectorOwners.contains(code))
                    return !used.contains(code);
                return sectorOwners.value(code) == subject.code &&
                       sectorNames.value(code) == sector.shortName;
            };
            const QString fitted =
                sectorFits(sector.code) ? sector.code : fittingCode(sector.code, sectorFits);
            // Renames are recorded with the "_" that the sheets' per-question lists carry, so the
            // final loop maps them directly. Unchanged sectors leave no entry and keep their
            // strings.
            if (fitted != sector.code)
                renamedSectors.insert(sector.code + u'_', fitted + u'_');
            sector.code = fitted;
            chosen.insert(fitted);
        }
    }
    for (DemoSheet& sheet : exam.sheets)
        for (QString& sector : sheet.sectors)
            sector = renamedSectors.value(sector, sector);
}

Status fitDemoCodes(const InstallationContext& installation, DemoExam& exam)
{
    // The full listing is read, because fitting needs both the subject rows and the sector rows.
    auto rows =
        subjects::SubjectCatalogue(installation).abreMateria(subjects::SubjectCatalogue::Listing::Full);
    if (!rows)
        return Status::failure(rows.error());
    fitDemoCodes(exam, rows.value());
    return Status::success();
}

// Collects every project name that the catalogue search for "Demo" returns, with the filter set to
// all, and lower-cases them so the check ignores case. With Demo01 and demo02 present, the result
// is Demo03. Numbers are zero-padded to two digits, and the call fails once all 99 are taken.
Result<QString> freeDemoName(const InstallationContext& installation)
{
    project::Catalogue catalogue(installation, folders::client(installation.clientCode()));
    project::CatalogueFilter everyProject;
    everyProject.all = true;
    auto rows = catalogue.procura(QStringLiteral("Demo"), everyProject);
    if (!rows)
        return Result<QString>::failure(rows.error());
    QSet<QString> taken;
    for (const project::CatalogueRow& row : rows.value())
        taken.insert(row.proj.toLower());
    for (int n = 1; n <= 99; ++n) {
        const QString name = QStringLiteral("Demo%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!taken.contains(name.toLower()))
            return name;
    }
    return Result<QString>::failure(QStringLiteral("já existem 99 projetos Demo; exclua algum"));
}

// The order matters. loadProject creates the project and gives its reference name, the sheets are
// opened by exam name and that reference, the allotment is stored on them, and only then can the
// rule be rebuilt from the stored allotment. The value returned is the reference loadProject gave.
Result<QString> createDemoProject(const InstallationContext& installation, const DemoExam& exam)
{
    auto loaded = exchange::loadProject(installation, exam.document());
    if (!loaded)
        return Result<QString>::failure(loaded.error());
    const QString projr = loaded.value().projr;
    project::SheetSet sheets(installation);
    if (!sheets.abreFolhas(exam.name, projr))
        return Result<QString>::failure(QStringLiteral("não abre as folhas de ") + exam.name);
    if (Status allotted = allotQuestions(installation, sheets, exam); !allotted)
        return Result<QString>::failure(allotted.error());
    if (Status rebuilt = rebuildRule(installation, sheets, projr); !rebuilt)
        return Result<QString>::failure(rebuilt.error());
    return projr;
}

} // namespace corvela::demo
