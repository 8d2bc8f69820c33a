/*
 * Classifies the rows of a spreadsheet against a roster table without writing anything.
 * previewImport checks the options, maps the header row and loads RosterHolders once. It then
 * reads each data row with readSheetRow and sets it as an update or new row, depending on whether
 * its key is already held. Name, na, ngi and cpf pass through one RepeatFinder, so a value met
 * earlier in the sheet is caught as well as one in the roster. ImportPreview keeps the map and
 * rows and counts them by verdict for the labels.
 */
#include "core/roster/import/ImportPreview.h"

#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"
#include "core/roster/import/RosterHolders.h"
#include "core/roster/import/SheetRowReader.h"
#include "core/spreadsheet/SheetData.h"

#include <QSet>

#include <algorithm>

namespace corvela::roster {

namespace {

// Once more than this many rows have lacked the key, the sheet's data is taken to have ended.
constexpr int kEmptyKeyLimit = 100;
// Progress is reported on every 20th row and once more at the end.
constexpr int kProgressEvery = 20;

// Marks a value held by another student of the roster, or met earlier in the sheet.
class RepeatFinder
{
public:
    explicit RepeatFinder(const RosterHolders& index) : m_index(index) {}

    // marker is the row's letter for this field, and it becomes 'r' only when a reason is found.
    void check(PreviewRow& row, const QString& field, const QString& key, QChar& marker)
    {
        const QString value = row.value(field);
        if (value.isEmpty())
            return;
        // Sheet repeats of names are compared by nameKey; the roster check gets the raw value.
        const QString seenAs = field == u"nome" ? RosterHolders::nameKey(value) : value;
        QSet<QString>& seen = m_seen[field];
        QString reason;
        // At most one reason is given per field, and the roster one takes priority.
        if (m_index.heldByOther(field, value, key))
            reason = field + QStringLiteral(" já existe no cadastro: ") + value;
        else if (seen.contains(seenAs))
            reason = field + QStringLiteral(" repetido na planilha: ") + value;
        // The value is recorded even when it produced a reason, so every later equal value in the
        // sheet is marked too.
        seen.insert(seenAs);
        if (reason.isEmpty())
            return;
        marker = u'r';
        row.reasons << reason;
    }

private:
    const RosterHolders& m_index;
    QHash<QString, QSet<QString>> m_seen;
};

} // namespace

int ImportPreview::count(Verdict verdict) const
{
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [verdict](const PreviewRow& row) { return row.verdict == verdict; }));
}

int ImportPreview::digitErrors() const
{
    // A zna of 's' marks a wrong na.
    return int(
        std::count_if(rows.cbegin(), rows.cend(), [](const PreviewRow& row) { return row.zna == u's'; }));
}

QString ImportPreview::label(Verdict verdict) const
{
    switch (verdict) {
    case Verdict::New:
        return QStringLiteral("novos ") + QString::number(count(verdict));
    case Verdict::Update:
        return QStringLiteral("atualiza ") + QString::number(count(verdict));
    case Verdict::Repeated:
        return QStringLiteral("repetições ") + QString::number(count(verdict));
    case Verdict::Wrong:
        break;
    }
    // Wrong falls through to the "erros" label.
    return QStringLiteral("erros ") + QString::number(count(verdict));
}

Result<ImportPreview> previewImport(data::DataModule& module, const RosterTarget& target,
                                    const spreadsheet::SheetData& sheet, const ImportOptions& options,
                                    const Progress& progress, const StopRequested& stop)
{
    using Failure = Result<ImportPreview>;
    if (const Status allowed = checkImportOptions(options); !allowed)
        return Failure::failure(allowed.error());
    auto table = data::tableName(target.table);
    if (!table)
        return Failure::failure(table.error());
    auto columns = rosterColumns(module, table.value());
    if (!columns)
        return Failure::failure(columns.error());
    auto map = mapColumns(sheet.rows.value(0), columns.value(), options.key, options.chosenColumns);
    if (!map)
        return Failure::failure(map.error());
    const QString key = keyField(options.key);
    auto index = RosterHolders::load(module, table.value(), key);
    if (!index)
        return Failure::failure(index.error());

    ImportPreview preview;
    preview.map = map.value();
    RepeatFinder repeats(index.value());
    const int keyColumn = preview.map.sheetColumn(key);
    // Row 0 is the header. The last data row is the smaller of the sheet's last index and
    // rowLimit; with 3 sheet rows and a limit of 5000, last is 2.
    const int last = qMin<qsizetype>(sheet.rows.size() - 1, options.rowLimit);
    int emptyKeys = 0;
    for (int r = 1; r <= last; ++r) {
        if (stop && stop())
            return Failure::failure(QStringLiteral("leitura interrompida"));
        if (progress && r % kProgressEvery == 0)
            progress(r, last);
        // keyColumn is valid because mapColumns refused a map without the key. Empty-key rows are
        // counted across the whole sheet, not as a run, so the 101st of them stops reading even if
        // data rows lie between them.
        if (sheet.cell(r, keyColumn).trimmed().isEmpty()) {
            if (++emptyKeys > kEmptyKeyLimit)
                break;
            continue;
        }
        PreviewRow row = readSheetRow(sheet, r, preview.map, options, target);
        const QString keyValue = row.value(key);
        // A row that readSheetRow already marked Wrong keeps that verdict.
        if (row.verdict != Verdict::Wrong)
            row.verdict = index.value().hasKey(keyValue) ? Verdict::Update : Verdict::New;
        if (options.checkName)
            repeats.check(row, QStringLiteral("nome"), keyValue, row.zno);
        // The na, ngi and cpf checks run only while their marker is clear, so a field already
        // wrong is not also marked repeated.
        if (row.zna.isNull())
            repeats.check(row, QStringLiteral("na"), keyValue, row.zna);
        if (row.zngi.isNull())
            repeats.check(row, QStringLiteral("ngi"), keyValue, row.zngi);
        if (row.zcpf.isNull() && (options.checkCpf || options.key == ImportKey::Cpf))
            repeats.check(row, QStringLiteral("cpf"), keyValue, row.zcpf);
        // Wrong outranks Repeated, which in turn overrides New and Update.
        if (row.verdict != Verdict::Wrong && !row.reasons.isEmpty())
            row.verdict = Verdict::Repeated;
        preview.rows.append(row);
    }
    // This final call reports completion even when reading stopped at the empty-key limit.
    if (progress)
        progress(last, last);
    return preview;
}

} // namespace corvela::roster
