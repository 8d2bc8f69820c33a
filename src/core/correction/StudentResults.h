#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QString>
#include <QStringList>

namespace corvela::correction {

// The student table of a project's last correction, as people read it: one row per card with
// the student (`nome`, `na`, `fr`, `gr`, `sl`), the points (`ptos`), the value of every rule code
// and the rank (`rank`), in batch order.
struct StudentResults
{
    MemTable rows;
    QStringList codes; // the rule codes, in the table's order
};

// Whether the project folder holds a correction's student table.
bool hasStudentResults(const QString& projectFolder, const QString& reference);
// Reads the saved student table through the named in-memory connection.
Result<StudentResults> readStudentResults(const QString& connectionName, const QString& projectFolder,
                                          const QString& reference);

} // namespace corvela::correction
