#include "correction/StudentResults.h"

#include "correction/ResultTables.h"
#include "data/TableFile.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace corvela::correction {

bool hasStudentResults(const QString& projectFolder, const QString& reference)
{
    return QFile::exists(resultFile(projectFolder, reference, ResultTable::Students));
}

Result<StudentResults> readStudentResults(const QString& connectionName, const QString& projectFolder,
                                          const QString& reference)
{
    auto db = openResultTables(connectionName, projectFolder, reference, {ResultTable::Students});
    if (!db)
        return Result<StudentResults>::failure(db.error());
    // The reference name passed the naming rules when the tables were opened.
    QSqlQuery query(db.value());
    if (!query.exec(
            QStringLiteral("select * from \"%1\"").arg(resultTableName(reference, ResultTable::Students))))
        return Result<StudentResults>::failure(query.lastError().text());
    auto rows = data::tableOfQuery(query);
    if (!rows)
        return Result<StudentResults>::failure(rows.error());

    // A rule code's column is the one whose points column "P_" + code stands beside it.
    StudentResults results{std::move(rows).value(), {}};
    for (const FieldDef& field : results.rows.fields())
        if (!field.name.startsWith(QStringLiteral("P_")) &&
            results.rows.fieldIndex(QStringLiteral("P_") + field.name) >= 0)
            results.codes.append(field.name);
    return results;
}

} // namespace corvela::correction
