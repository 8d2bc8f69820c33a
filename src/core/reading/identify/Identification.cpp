/*
 * Identifies a read sheet by its number against the roster and batch held in memory, then turns
 * that into the image row's status letters and the review decision. localizaAluno builds the
 * Identification; applyLookup writes only what a lookup changes, while statusLetters writes every
 * letter after reading. sheetHasError weighs the read faults and those letters under the check
 * switches.
 */
#include "core/reading/identify/Identification.h"

#include "core/codecs/AsciiFold.h"
#include "core/reading/identify/RosterByNumber.h"

namespace corvela::reading {

namespace {

QString letter(bool fault, const char* faultLetter)
{
    return fault ? QString::fromLatin1(faultLetter) : QStringLiteral("k");
}

} // namespace

QString Identification::numero() const
{
    return sheetName + u'_' + number;
}

Identification localizaAluno(const QString& number, const ErrorRows& errors, const RosterByNumber& roster,
                             const BatchNumbers& batch, bool repeatedCheck)
{
    Identification id;
    id.number = number;
    id.errors = errors;
    // A sheet without a number is not looked up: a roster row without a number is not its student.
    const RosterStudent* student = number.isEmpty() ? nullptr : roster.find(number);
    id.found = student != nullptr;
    if (id.found) {
        id.name = student->nome;
        id.ngi = student->ngi;
        id.fr = student->fr;
        id.gr = student->gr;
        id.sl = student->sl;
        id.labelChanged = true;
        id.nameLabel = id.name + QStringLiteral("   ") + number;
        // Rows whose item starts with N are the number rows. errorsCleared is true whenever
        // nothing is left, including when the sheet came with no error rows at all.
        id.errors.removeIf([](const ErrorRow& row) { return row.item.startsWith(u'N'); });
        id.errorsCleared = id.errors.isEmpty();
    } else {
        id.name = QStringLiteral("_NãoLocaliza");
        id.fr = QStringLiteral("....");
        id.gr = QStringLiteral("...");
        id.sl = QStringLiteral(".");
        // An empty number leaves the name label as it was.
        id.labelChanged = !number.isEmpty();
        id.nameLabel = QStringLiteral("Não Localizado   ") + number;
        id.labelAlert = true;
    }
    id.repeated = repeatedCheck && batch.contains(number);
    // This is taken after the name is chosen, so an unknown number gets the placeholder name
    // folded to ASCII.
    id.sheetName = foldToAscii(id.name);
    return id;
}

void applyLookup(StatusLetters& row, const Identification& id)
{
    if (!id.found)
        return;
    row.numero = id.numero();
    row.okc = QStringLiteral("-");
    if (id.errorsCleared)
        row.ok = QStringLiteral("-");
}

StatusLetters statusLetters(const Identification& id, const MarkFlags& marks)
{
    return {letter(marks.questions, "E"), letter(marks.number, "E"),  letter(!id.found, "C"),
            letter(id.repeated, "R"),     letter(marks.booklet, "E"), id.numero()};
}

bool sheetHasError(const ReadFaults& faults, const CheckSwitches& checks, const StatusLetters& row)
{
    // Image, QR and size faults hold the sheet whatever the switches. The okn letter is never
    // consulted, so doubtful number marks alone never hold it.
    return faults.image || faults.qr || faults.size || (checks.type && faults.type) ||
           (checks.marks && row.ok == u"E") || (checks.repeated && row.okr == u"R") ||
           (checks.booklet && row.oko == u"E") || (checks.roster && row.okc == u"C");
}

} // namespace corvela::reading
