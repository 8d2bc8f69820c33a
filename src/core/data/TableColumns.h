#pragma once

#include "core/common/Result.h"
#include "core/data/Role.h"

#include <QList>
#include <QString>

namespace corvela::data {

class DataModule;

// A column of a table as the server has it now; tables made by older versions differ from ours.
struct TableColumn
{
    QString name;     // lower case
    int width = 0;    // declared characters of a text column, 0 otherwise
    bool text = true; // false for numbers
};

// The columns of a table of the connection's database, in table order; an unknown table has none.
Result<QList<TableColumn>> tableColumns(DataModule& module, Role role, const QString& table);

} // namespace corvela::data
