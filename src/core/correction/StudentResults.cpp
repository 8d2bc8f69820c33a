/*
 * Checks for and reads a project's saved student table. The Students table is opened on the named
 * in-memory connection, its rows are read, and the rule-code columns are taken from those rows.
 */
#include "core/correction/StudentResults.h"

#include "core/correction/ResultExport.h"
#include "core/correction/ResultTables.h"

#include <QFile>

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
    auto rows = readResultTable(db.value(), reference, ResultTable::Students);
    if (!rows)
        return Result<StudentResults>::failure(rows.error());
    // The codes are derived from the rows only after they have been moved into the result.
    StudentResults results{std::move(rows).value(), {}};
    results.codes = codeColumns(results.rows);
    return results;
}

} // namespace corvela::correction
