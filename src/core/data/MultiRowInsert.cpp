/*
 * Splits the rows into batches of up to 300 and sends each batch as one multi-row insert on the
 * Data role, with all values bound in row order. It stops at the first failing statement, or when
 * afterBatch answers false. An empty row list sends nothing and succeeds.
 */
#include "core/data/MultiRowInsert.h"

#include "core/data/DataModule.h"

namespace corvela::data {

namespace {

// Rows per statement: well under the server's limits on statement size and placeholders.
constexpr int kBatchRows = 300;

} // namespace

Status insertRows(data::DataModule& module, const QString& table, const QStringList& columns,
                  const QList<QVariantList>& rows, const std::function<bool(int written)>& afterBatch)
{
    const QString head = QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(u',') +
                         QStringLiteral(") values ");
    const QString tuple = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    // With 650 rows the batches start at 0, 300 and 600 and hold 300, 300 and 50 rows, so
    // afterBatch sees 300, 600 and 650.
    for (qsizetype first = 0; first < rows.size(); first += kBatchRows) {
        const qsizetype count = qMin<qsizetype>(kBatchRows, rows.size() - first);
        QVariantList values;
        values.reserve(count * columns.size());
        for (qsizetype i = first; i < first + count; ++i)
            values += rows.at(i);
        auto done = module.exec(Role::Data, head + QStringList(count, tuple).join(u','), values);
        if (!done)
            return Status::failure(done.error());
        if (afterBatch && !afterBatch(int(first + count)))
            return Status::failure(QStringLiteral("operação interrompida"));
    }
    return Status::success();
}

} // namespace corvela::data
