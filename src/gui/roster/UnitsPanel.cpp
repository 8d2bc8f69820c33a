/*
 * Builds a read-only two-column grid of units (fr, nome) with a Refresh button. mostra reads the
 * units through the roster core and refills the grid row by row. A failed read is reported through
 * the notifier and leaves the grid untouched.
 */
#include "gui/roster/UnitsPanel.h"

#include "core/notify/Notifier.h"
#include "core/roster/UnitsTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvela {

UnitsPanel::UnitsPanel(data::DataModule& module, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_module(module), m_notifier(notifier), m_grid(new QTableWidget(0, 2, this)),
      m_refresh(new QPushButton(QStringLiteral("Refresh"), this))
{
    m_grid->setHorizontalHeaderLabels({QStringLiteral("fr"), QStringLiteral("nome")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Unidades Convênios FR"), this));
    column->addWidget(m_grid, 1);
    column->addWidget(m_refresh, 0, Qt::AlignLeft);
    // Refresh cues attention whether or not the read succeeded, because mostra's result is ignored
    // here.
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        mostra();
        m_notifier.cue(Notice::Attention);
    });
}

bool UnitsPanel::mostra()
{
    auto units = roster::abreUnidades(m_module);
    if (!units) {
        m_notifier.aviso({Notice::Error, units.error(), Notice::ShortRead});
        return false;
    }
    // Setting the row count first drops any rows left from a longer earlier list. Each cell then
    // gets a fresh item, which the table takes ownership of.
    m_grid->setRowCount(int(units.value().size()));
    for (int row = 0; row < units.value().size(); ++row) {
        const roster::Unit& unit = units.value().at(row);
        m_grid->setItem(row, 0, new QTableWidgetItem(unit.fr));
        m_grid->setItem(row, 1, new QTableWidgetItem(unit.nome));
    }
    return true;
}

} // namespace corvela
