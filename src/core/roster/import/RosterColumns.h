#pragma once

#include "core/common/Result.h"

#include <QList>
#include <QString>

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// A column of the open roster table as the server has it, so imports follow older tables too.
struct RosterColumn
{
    QString name;
    int size = 0;     // declared characters of a text column
    bool text = true; // false for numbers (`orpg`)
};

Result<QList<RosterColumn>> rosterColumns(data::DataModule& module, const QString& table);

// Why the value cannot be stored in the column (too long, not a number); empty when it can. Checked
// before writing, so a strict server never refuses a write halfway.
QString misfit(const RosterColumn& column, const QString& value);

} // namespace corvela::roster
