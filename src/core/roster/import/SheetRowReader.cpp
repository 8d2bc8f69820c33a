/*
 * Builds the preview of one sheet row. Each mapped cell is cleaned and normalised by field kind.
 * After that, `na` padding, derivation of `ngi`, the CPF check and, last, misfit against the
 * roster's own columns are applied in that order. Each problem goes through markWrong, which sets
 * the verdict to Wrong and adds a reason, so a row can collect several reasons. It also sets the
 * per-field marker `zna`, `zcpf` or `zngi`, or a throwaway marker when the problem belongs to no
 * such field.
 */
#include "core/roster/import/SheetRowReader.h"

#include "core/codecs/AsciiFold.h"
#include "core/common/FieldText.h"
#include "core/roster/import/ImportText.h"
#include "core/roster/verify/CpfCheck.h"
#include "core/spreadsheet/SheetData.h"

#include <limits>

namespace corvela::roster {

namespace {

constexpr int kCpfDigits = 11;

// Fields whose cells may arrive as floating-point numbers and are turned back into whole digits.
bool isNumberField(const QString& field)
{
    return field == u"na" || field == u"ngi" || field == u"cpf" || field == u"numero";
}

// Reasons accumulate; the verdict stays Wrong once set.
void markWrong(PreviewRow& row, QChar& marker, const QString& reason)
{
    marker = u's';
    row.verdict = Verdict::Wrong;
    row.reasons << reason;
}

// A CPF read from a number cell has lost its leading zeros; one typed with punctuation keeps only its
// digits.
QString cpfOfCell(const QString& cell)
{
    // A bare digit run is left-padded to 11 ("1234567890" becomes "01234567890"); a punctuated
    // cell only loses punctuation ("123.456.789-09" becomes "12345678909").
    const QString digits = digitsOf(cell);
    return digits == cell ? padNumber(digits, kCpfDigits) : digits;
}

} // namespace

PreviewRow readSheetRow(const spreadsheet::SheetData& sheet, int row, const ColumnMap& map,
                        const ImportOptions& options, const RosterTarget& target)
{
    const QString key = keyField(options.key);
    PreviewRow out;
    out.sheetRow = row;
    QChar noMarker;
    for (const MappedColumn& mapped : map.columns) {
        const QString& field = mapped.column.name;
        // The lengths are checked by misfit() below, against the roster's own columns.
        const Result<QString> clean =
            fieldText(sheet.cell(row, mapped.sheetColumn), std::numeric_limits<int>::max());
        if (!clean) {
            markWrong(out, noMarker, field + QStringLiteral(": ") + clean.error());
            continue;
        }
        QString cell = clean.value();
        if (isNumberField(field))
            cell = wholeNumberText(cell);
        if (cell.isEmpty())
            continue;
        QString value;
        // CPF, key and `na` keep digits only; every other field is folded to ASCII.
        if (field == u"cpf")
            value = cpfOfCell(cell);
        else if (field == key || field == u"na")
            value = digitsOf(cell);
        else
            value = foldToAscii(cell);
        // A non-empty cell that leaves no value marks `na`, `cpf` or, for any other field, `zngi`.
        if (value.isEmpty())
            markWrong(out,
                      field == u"na"    ? out.zna
                      : field == u"cpf" ? out.zcpf
                                        : out.zngi,
                      field + QStringLiteral(" sem dígitos: ") + cell);
        // The value is stored even when empty.
        out.values.insert(field, value);
    }

    // Padding applies only when checkDigits is set: with 7 digits, "123" becomes "0000123", while
    // "12345678" stays 8 digits and makes the row wrong.
    if (map.has(u"na") && !out.value(QStringLiteral("na")).isEmpty()) {
        QString na = out.value(QStringLiteral("na"));
        if (options.checkDigits) {
            na = padNumber(na, target.digitCount);
            out.values.insert(QStringLiteral("na"), na);
            if (na.size() != target.digitCount)
                markWrong(out, out.zna,
                          QStringLiteral("na com ") + QString::number(na.size()) +
                              QStringLiteral(" dígitos"));
        }
    }

    // With `ngi` as the key the row always writes it. Otherwise a mapped `ngi` shorter than 2
    // characters is replaced by the client code plus `na`, or left empty when there is no `na`,
    // and it is written only with takeNgi.
    if (options.key == ImportKey::Ngi) {
        out.writesNgi = true;
    } else if (map.has(u"ngi")) {
        if (out.value(QStringLiteral("ngi")).size() < 2) {
            const QString na = out.value(QStringLiteral("na"));
            out.values.insert(QStringLiteral("ngi"), na.isEmpty() ? QString() : target.clientCode + na);
        }
        out.writesNgi = options.takeNgi;
    }

    const QString cpf = out.value(QStringLiteral("cpf"));
    // A CPF already marked as having no digits is not checked again. A valid CPF becomes `ngi`
    // with cpfToNgi or takeNgi and replaces any value set above.
    if (!cpf.isEmpty() && out.zcpf.isNull()) {
        if (!cpfValid(cpf))
            markWrong(out, out.zcpf, QStringLiteral("CPF inválido: ") + cpf);
        else if (options.cpfToNgi || options.takeNgi) {
            out.values.insert(QStringLiteral("ngi"), cpf);
            out.writesNgi = true;
        }
    }

    // Runs last, so padded `na` and derived `ngi` values are what is checked against the column
    // sizes.
    for (const MappedColumn& mapped : map.columns)
        if (const QString reason = misfit(mapped.column, out.value(mapped.column.name)); !reason.isEmpty())
            markWrong(out, noMarker, reason);
    return out;
}

} // namespace corvela::roster
