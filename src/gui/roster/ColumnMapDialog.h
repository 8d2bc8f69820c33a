#pragma once

#include "core/roster/import/ColumnMap.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;

namespace corvela {

// "colunas da planilha": the operator says which column of the sheet feeds each roster column,
// starting from what the import recognised on its own.
class ColumnMapDialog : public QDialog
{
    Q_OBJECT

public:
    ColumnMapDialog(const QStringList& header, const QList<roster::RosterColumn>& roster,
                    const roster::ColumnMap& found, const QString& problem, QWidget* parent = nullptr);

    // Every roster column with the sheet column chosen for it, -1 for none.
    roster::ChosenColumns chosen() const;
    // The chooser of a roster column, or null.
    QComboBox* chooser(const QString& field) const;

private:
    QList<roster::RosterColumn> m_roster;
    QList<QComboBox*> m_choosers;
};

} // namespace corvela
