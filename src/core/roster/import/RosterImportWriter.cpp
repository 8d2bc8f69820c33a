/*
 * Writes a confirmed import preview in one transaction. The verdict counts are fixed first. New
 * rows are then turned into insert values, with `na` numbered here when the sheet did not map it,
 * and sent in one bulk insert. Each Update row gets its own update by key. Finally, empty fields
 * across the whole table are filled and the transaction is committed. Progress and stop requests
 * go through goOn, both during the insert and every 50 updates.
 */
#include "core/roster/import/RosterImportWriter.h"

#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/MultiRowInsert.h"
#include "core/data/SqlNames.h"
#include "core/roster/import/NextNumber.h"

namespace corvela::roster {

namespace {

// Progress is reported and stop is checked after this many updates.
constexpr int kUpdateProgressEvery = 50;

// The columns written: those of the sheet, plus `na` (numbered here when the sheet had none) and
// `ngi` (a CPF may give it).
QList<RosterColumn> writtenColumns(const ColumnMap& map)
{
    QList<RosterColumn> columns;
    for (const MappedColumn& mapped : map.columns)
        columns << mapped.column;
    for (const QString& field : {QStringLiteral("na"), QStringLiteral("ngi")})
        if (!map.has(field))
            columns << RosterColumn{field, 0, true};
    return columns;
}

// Empty values become null; non-text columns are stored as 64-bit integers.
QVariant stored(const RosterColumn& column, const QString& value)
{
    if (value.isEmpty())
        return {};
    return column.text ? QVariant(value) : QVariant(value.toLongLong());
}

// The value a column gets from the row; an `ngi` the row does not write stays for the fills.
QString writtenValue(const PreviewRow& row, const QString& field)
{
    // When the row does not write `ngi`, inserts store null and updates skip the column, so
    // fillEmptyFields can later give it the client code plus `na`.
    return field == u"ngi" && !row.writesNgi ? QString() : row.value(field);
}

// These fills cover every row of the table, not only the imported ones. The ngi fill also replaces
// a one-character ngi, because of length<2, and runs first, while `na` and `nome` still hold their
// values.
Status fillEmptyFields(data::DataModule& module, const QString& table, const QString& clientCode)
{
    const QList<std::pair<QString, QVariantList>> fills{
        {QStringLiteral(" set ngi=concat(?,na) where length(ngi)<2 or ngi is null"), {clientCode}},
        {QStringLiteral(" set nome=na where length(nome)=0 or nome is null"), {}},
        {QStringLiteral(" set fr=? where length(fr)=0 or fr is null"), {QStringLiteral("0000")}},
        {QStringLiteral(" set gr=? where length(gr)=0 or gr is null"), {QStringLiteral("000")}},
        {QStringLiteral(" set sl=? where length(sl)=0 or sl is null"), {QStringLiteral("0")}}};
    for (const auto& [tail, values] : fills) {
        auto done = module.exec(data::Role::Data, QStringLiteral("update ") + table + tail, values);
        if (!done)
            return Status::failure(done.error());
    }
    return Status::success();
}

} // namespace

QString remainingNotice(const RosterImportOutcome& outcome)
{
    // An empty notice means no row was left out.
    if (outcome.remaining == 0)
        return {};
    return QStringLiteral("há ") + QString::number(outcome.remaining) +
           QStringLiteral("remanecentes com problema");
}

Result<RosterImportOutcome> writeImport(data::DataModule& module, const RosterTarget& target,
                                        const ImportPreview& preview, const Progress& progress,
                                        const StopRequested& stop)
{
    using Failure = Result<RosterImportOutcome>;
    auto table = data::tableName(target.table);
    if (!table)
        return Failure::failure(table.error());
    const QString key = keyField(preview.map.key);
    RosterImportOutcome outcome;
    outcome.inserted = preview.count(Verdict::New);
    outcome.updated = preview.count(Verdict::Update);
    // Rows that are neither New nor Update are counted as remaining and never written.
    outcome.remaining = int(preview.rows.size()) - outcome.inserted - outcome.updated;
    const int total = outcome.inserted + outcome.updated;
    // Reports progress, then returns false when a stop is requested; insertRows and the update
    // loop both stop on false.
    const auto goOn = [&](int done) {
        if (progress)
            progress(done, total);
        return !(stop && stop());
    };

    data::DataTransaction transaction;
    if (!transaction.started())
        return Failure::failure(QStringLiteral("não inicia transação"));

    const QList<RosterColumn> columns = writtenColumns(preview.map);
    QString number;
    // The next number is fetched only when rows will need it, so a roster whose numbers are
    // exhausted still accepts a sheet that only updates.
    if (!preview.map.has(u"na") && outcome.inserted > 0) {
        auto next = nextStudentNumber(module, target);
        if (!next)
            return Failure::failure(next.error());
        number = next.value();
    }
    QList<QVariantList> inserts;
    for (const PreviewRow& row : preview.rows) {
        if (row.verdict != Verdict::New)
            continue;
        QVariantList values;
        for (const RosterColumn& column : columns) {
            // Each inserted row takes the current number, and the number advances afterward; an
            // empty number means the digit count ran out.
            if (column.name == u"na" && !preview.map.has(u"na")) {
                if (number.isEmpty())
                    return Failure::failure(QStringLiteral("erro tamanho field NA"));
                values << number;
                number = numberAfter(number, target.digitCount);
            } else {
                values << stored(column, writtenValue(row, column.name));
            }
        }
        inserts << values;
    }
    // The names come from the same column list as the values, so each value lines up with its
    // column.
    QStringList names;
    for (const RosterColumn& column : columns)
        names << column.name;
    if (const Status inserted = data::insertRows(module, table.value(), names, inserts, goOn); !inserted)
        return Failure::failure(inserted.error());

    int updated = 0;
    for (const PreviewRow& row : preview.rows) {
        if (row.verdict != Verdict::Update)
            continue;
        QStringList sets;
        QVariantList values;
        // Only non-empty, non-key values are set, so an empty sheet cell never erases stored data.
        for (const RosterColumn& column : columns) {
            const QString value = writtenValue(row, column.name);
            if (column.name == key || value.isEmpty())
                continue;
            sets << column.name + QStringLiteral("=?");
            values << stored(column, value);
        }
        // The key value is bound last, for the placeholder in the where clause.
        values << row.value(key);
        // A row with nothing to set runs no query but still counts toward progress.
        if (!sets.isEmpty()) {
            auto done =
                module.exec(data::Role::Data,
                            QStringLiteral("update ") + table.value() + QStringLiteral(" set ") +
                                sets.join(u',') + QStringLiteral(" where ") + key + QStringLiteral("=?"),
                            values);
            if (!done)
                return Failure::failure(done.error());
        }
        // The done count includes the inserts: with 30 rows inserted, the 50th update reports 80
        // of the total.
        if (++updated % kUpdateProgressEvery == 0 && !goOn(outcome.inserted + updated))
            return Failure::failure(QStringLiteral("operação interrompida"));
    }
    // Always reports the full total and gives a last chance to stop before the table-wide fills.
    if (!goOn(total))
        return Failure::failure(QStringLiteral("operação interrompida"));

    // The fills run inside the same transaction, so a failure here leaves the import uncommitted.
    if (const Status filled = fillEmptyFields(module, table.value(), target.clientCode); !filled)
        return Failure::failure(filled.error());
    if (!transaction.commit())
        return Failure::failure(QStringLiteral("importação não gravada"));
    return outcome;
}

} // namespace corvela::roster
