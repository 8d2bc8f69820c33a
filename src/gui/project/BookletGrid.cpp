/*
 * Mirrors the sheet set's booklet table in a QTableWidget and writes cell edits back to it. reload
 * rebuilds the whole grid from the set, and the constructor, the switch and the two copy actions
 * all go through it. m_filling keeps store from reacting to the itemChanged signals raised by the
 * grid's own filling and by writing a stored value back into a cell. The save button lights after
 * an edit or an action that changed something, and goes dark on reload or after gravaCadernos
 * succeeds.
 */
#include "gui/project/BookletGrid.h"

#include "core/memtable/MemTable.h"
#include "core/project/BookletTable.h"
#include "core/project/SheetSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace corvela {

BookletGrid::BookletGrid(project::SheetSet& sheets, QWidget* parent)
    : QWidget(parent), m_sheets(sheets), m_switch(new QCheckBox(QStringLiteral("ativa cadernos"), this)),
      m_table(new QTableWidget(this)), m_copy(new QPushButton(QStringLiteral("t1->t*"), this)),
      m_refresh(new QPushButton(QStringLiteral("Repassa Gabaritos"), this)),
      m_save(new QPushButton(QStringLiteral("Grava Cadernos"), this))
{
    m_table->setObjectName(QStringLiteral("gradeCadernos"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_switch, 0, 0, 1, 3);
    layout->addWidget(m_table, 1, 0, 1, 3);
    layout->addWidget(m_copy, 2, 0);
    layout->addWidget(m_refresh, 2, 1);
    layout->addWidget(m_save, 2, 2);

    connect(m_switch, &QCheckBox::toggled, this, &BookletGrid::toggle);
    connect(m_table, &QTableWidget::itemChanged, this, &BookletGrid::store);
    connect(m_copy, &QPushButton::clicked, this, [this] { afterAction(m_sheets.repassaT1()); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { afterAction(m_sheets.repassaGabaritos()); });
    connect(m_save, &QPushButton::clicked, this, &BookletGrid::save);
    reload();
}

void BookletGrid::reload()
{
    const bool on = m_sheets.bookletsOn();
    {
        // Without the blocker, setChecked would call toggle, which would switch booklets again and
        // reload a second time.
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(on);
    }
    for (QWidget* covered :
         {static_cast<QWidget*>(m_table), static_cast<QWidget*>(m_copy), static_cast<QWidget*>(m_refresh)})
        covered->setEnabled(on);
    m_save->setEnabled(false);

    const MemTable& booklet = m_sheets.booklet();
    m_filling = true;
    m_table->clear();
    // With booklets off the grid is left with no rows or columns.
    m_table->setColumnCount(on ? booklet.fieldCount() : 0);
    m_table->setRowCount(on ? booklet.rowCount() : 0);
    QStringList headers;
    for (const FieldDef& field : booklet.fields())
        headers.append(field.name);
    m_table->setHorizontalHeaderLabels(headers);
    const int base = booklet.fieldIndex(u"t1");
    for (int row = 0; row < m_table->rowCount(); ++row)
        for (int field = 0; field < m_table->columnCount(); ++field) {
            auto* item = new QTableWidgetItem(booklet.value(row, field).toString());
            if (field == base)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(row, field, item);
        }
    m_filling = false;
}

void BookletGrid::toggle(bool on)
{
    m_sheets.ativaCadernos(on);
    reload();
}

void BookletGrid::store(QTableWidgetItem* item)
{
    MemTable& booklet = m_sheets.booklet();
    // Signals raised while filling, and rows beyond the booklet table, are ignored.
    if (m_filling || item->row() >= booklet.rowCount())
        return;
    const QString typed = item->text();
    booklet.setValue(item->row(), item->column(), typed);
    // The cell shows what the table kept: a position that is not a number does not stay.
    m_filling = true;
    item->setText(booklet.value(item->row(), item->column()).toString());
    m_filling = false;
    // An empty text passes all_of, so clearing a cell also enables saving.
    if (std::all_of(typed.begin(), typed.end(), project::isBookletEdit))
        m_save->setEnabled(true);
}

void BookletGrid::afterAction(bool changed)
{
    // An action that changed nothing leaves the grid and the save button as they were.
    if (!changed)
        return;
    reload();
    m_save->setEnabled(true);
}

void BookletGrid::save()
{
    // A failed save leaves the button enabled so it can be tried again.
    if (m_sheets.gravaCadernos())
        m_save->setEnabled(false);
}

} // namespace corvela
