#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::roster {

class RosterView;

// What the operator changes on the shown rows: activity, marks and typed cells.
class RosterEdits
{
public:
    RosterEdits(const InstallationContext& installation, RosterView& view);

    // CTRL+D: "d" <-> empty. While only marked rows are shown it asks, then flips every shown row;
    // false when the operator declined.
    Result<bool> toggleActive(int row);
    // Space: "X" <-> empty; false for a row locked with "r", which stays as it is.
    Result<bool> toggleMark(int row);
    // "desmarcar": every mark of the table goes (locks stay), the filters too.
    Status desmarcar();
    // A typed cell, apostrophes kept as acute accents.
    Status editCell(int row, const QString& field, const QString& text);

private:
    // The shown text of a cell, or the refusal when the row or the column is not there.
    Result<QString> current(int row, int field);
    Status write(int row, int field, const QString& value);
    Status invertShown();
    QString refuse(const QString& message);

    data::DataModule& m_module;
    Notifier& m_notifier;
    RosterView& m_view;
};

} // namespace corvela::roster
