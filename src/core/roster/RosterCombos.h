#pragma once

#include "core/common/Result.h"
#include "core/roster/RosterQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// The filter combos of the roster screen (also used by the exam agenda): unit, grade, class letter,
// class and course.
QStringList comboFields();

// The distinct values of one combo field, an empty first item for "any", empty values left out.
Result<QStringList> comboValues(data::DataModule& module, const QString& table, const QString& field);

struct ComboPhrase
{
    QList<FieldValue> conditions; // one per chosen value, for RosterView::montaFiltroFrase
    QString caption;              // the conditions as the operator reads them
};
// The choices, field by field as comboFields() lists them; empty choices are left out.
ComboPhrase comboPhrase(const QList<FieldValue>& choices);

} // namespace corvela::roster
