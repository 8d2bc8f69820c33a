#pragma once

#include "core/common/Result.h"

#include <QList>
#include <QString>

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

struct Unit
{
    QString fr;
    QString nome;

    friend bool operator==(const Unit&, const Unit&) = default;
};

// The units and agreements ("unidades") that a student's `fr` refers to, in the data database.
// Opening creates the table when missing and gives an empty one the maintaining body's row.
Result<QList<Unit>> abreUnidades(data::DataModule& module);

} // namespace corvela::roster
