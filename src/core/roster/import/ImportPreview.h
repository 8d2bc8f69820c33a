#pragma once

#include "core/common/Result.h"
#include "core/roster/import/ColumnMap.h"
#include "core/roster/import/ImportOptions.h"
#include "core/roster/import/RosterTarget.h"

#include <QHash>
#include <QList>

namespace corvela::data {
class DataModule;
}
namespace corvela::spreadsheet {
struct SheetData;
}

namespace corvela::roster {

// What becomes of a sheet row; the letters are the row markers the operator knows.
enum class Verdict : char
{
    New = 'n',
    Update = 'a',
    Repeated = 'r',
    Wrong = 's'
};

struct PreviewRow
{
    int sheetRow = 0;               // the sheet's own row, counted from 0 (the header)
    QHash<QString, QString> values; // normalised values by roster column
    bool writesNgi = false;         // `ngi` taken from the sheet or from the CPF
    Verdict verdict = Verdict::New;
    // Per field: 'r' repeated, 's' wrong, null when clear.
    QChar zno, zna, zngi, zcpf;
    QStringList reasons;

    QString value(const QString& field) const { return values.value(field); }
};

inline const QString DigitErrorLabel = QStringLiteral("erro tam dig Na ");

struct ImportPreview
{
    ColumnMap map;
    QList<PreviewRow> rows;

    int count(Verdict verdict) const;
    // Rows whose `na` is wrong (digit count, no digits); two or more light DigitErrorLabel.
    int digitErrors() const;
    bool flagsDigitErrors() const { return digitErrors() >= 2; }
    // "novos n", "atualiza n", "repetições n"; "erros n" for every row that cannot be stored.
    QString label(Verdict verdict) const;
};

// Reads the sheet against the roster and classifies every row; nothing is written. The roster is read
// once; rows past options.rowLimit and everything after more than 100 rows without a key are left out.
Result<ImportPreview> previewImport(data::DataModule& module, const RosterTarget& target,
                                    const spreadsheet::SheetData& sheet, const ImportOptions& options,
                                    const Progress& progress = {}, const StopRequested& stop = {});

} // namespace corvela::roster
