/*
 * Reads and writes the sheet-related columns of a project's catalogue row, each time selecting by
 * the reference name in projr. Each write is a single update with bound values, run on the data
 * connection. A failure comes back as the query's error text.
 */
#include "core/project/SheetCatalogue.h"

#include "core/data/DataModule.h"

#include <QSqlQuery>

namespace corvela::project {

namespace {

Status run(data::DataModule& module, const QString& sql, const QVariantList& bindings)
{
    auto query = module.exec(data::Role::Data, sql, bindings);
    // Success means only that the statement ran, so an update that matches no row still reports
    // success.
    return query ? Status::success() : Status::failure(query.error());
}

} // namespace

Result<std::optional<SheetRecord>> readSheetRecord(data::DataModule& module, const QString& reference)
{
    using Answer = Result<std::optional<SheetRecord>>;
    auto query = module.exec(
        data::Role::Data,
        QStringLiteral("select cod,proj,projr,fls,fok,folhas,pontos from wwwKelumprojeto where projr = ?"),
        {reference});
    if (!query)
        return Answer::failure(query.error());
    QSqlQuery& q = query.value();
    // No row means the catalogue has no such reference. That is a success holding nothing, apart
    // from a query failure. If several rows match, only the first is read.
    if (!q.next())
        return Answer(std::nullopt);
    SheetRecord record;
    record.code = q.value(0).toString();
    record.name = q.value(1).toString();
    record.reference = q.value(2).toString();
    // `fls` is written as text; an unreadable count reads as no sheets.
    record.sheetCount = q.value(3).toString().trimmed().toInt();
    record.booklets = q.value(4).toString();
    record.sheets = q.value(5).toByteArray();
    record.points = q.value(6).toString().trimmed().toInt();
    return Answer(std::optional<SheetRecord>(std::move(record)));
}

Status writeSheets(data::DataModule& module, const QString& reference, const QByteArray& packed)
{
    return run(module, QStringLiteral("update wwwKelumprojeto set folhas = ? where projr = ?"),
               {packed, reference});
}

Status writeSheetsAndPoints(data::DataModule& module, const QString& reference, const QByteArray& packed,
                            int points)
{
    return run(module, QStringLiteral("update wwwKelumprojeto set folhas = ?, pontos = ? where projr = ?"),
               {packed, points, reference});
}

Status writeBookletSwitch(data::DataModule& module, const QString& reference, bool on)
{
    // Off writes an empty string rather than NULL; readers compare the column with "S".
    return run(module, QStringLiteral("update wwwKelumprojeto set fok = ? where projr = ?"),
               {on ? QStringLiteral("S") : QStringLiteral(""), reference});
}

} // namespace corvela::project
