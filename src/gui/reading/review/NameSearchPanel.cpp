/*
 * Runs a student lookup dialog over a roster table. filter queries the roster through
 * searchRoster, keeps the rows in m_rows, hands them to the grid model and selects the first row.
 * Typing only moves the selection within those rows, and Enter filters again. repassa or a double
 * click emits the current row's na and closes the dialog as accepted. The constructor filters by
 * empty text, so the dialog opens with that result.
 */
#include "gui/reading/review/NameSearchPanel.h"

#include "core/notify/Notifier.h"
#include "core/reading/review/NameSearch.h"
#include "gui/widgets/TableGridModel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace corvela {

NameSearchPanel::NameSearchPanel(const QString& connection, const QString& rosterTable, Notifier& notifier,
                                 QWidget* parent)
    : QDialog(parent), m_connection(connection), m_rosterTable(rosterTable), m_notifier(notifier)
{
    setObjectName(QStringLiteral("NameSearchPanel"));
    setWindowTitle(QStringLiteral("Localiza aluno"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("localiza"));
    m_model = new TableGridModel(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pass = new QPushButton(QStringLiteral("repassa"), this);
    // Not auto-default, so Enter in the search box does not also press repassa.
    m_pass->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("localiza nome ou numero:"), this));
    layout->addWidget(m_search);
    layout->addWidget(m_table);
    layout->addWidget(m_pass);

    // textEdited fires only on user typing, not on setText, so filling the box from code does not
    // jump.
    connect(m_search, &QLineEdit::textEdited, this, &NameSearchPanel::jump);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { filter(m_search->text()); });
    connect(m_pass, &QPushButton::clicked, this, &NameSearchPanel::pass);
    connect(m_table, &QTableView::doubleClicked, this, &NameSearchPanel::pass);
    filter(QString());
}

void NameSearchPanel::filter(const QString& text)
{
    auto found = reading::searchRoster(m_connection, m_rosterTable, text);
    // On a failed query the previous rows and selection stay, and the error goes to the notifier.
    if (!found) {
        m_notifier.aviso({Notice::Error, found.error(), Notice::Glance});
        return;
    }
    m_rows = std::move(found.value());
    // The model is given the member's address, so it reads the same storage that each filter
    // refills.
    m_model->setRows(&m_rows);
    if (rowCount() > 0)
        m_table->selectRow(0);
}

int NameSearchPanel::rowCount() const
{
    return m_rows.rowCount();
}

QString NameSearchPanel::valueAt(int row, const QString& field) const
{
    // Out-of-range rows and unknown fields give an empty text instead of reaching the table.
    if (row < 0 || row >= m_rows.rowCount() || m_rows.fieldIndex(field) < 0)
        return {};
    return m_rows.text(row, field);
}

int NameSearchPanel::currentRow() const
{
    return m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
}

void NameSearchPanel::jump(const QString& text)
{
    QList<reading::RosterEntry> rows;
    // Builds name and number pairs from the current rows. A negative result from incrementalJump
    // means nothing matched, and the selection then stays where it was.
    for (int row = 0; row < rowCount(); ++row)
        rows.append({valueAt(row, QStringLiteral("nome")), valueAt(row, QStringLiteral("na"))});
    if (const int row = reading::incrementalJump(rows, text); row >= 0)
        m_table->selectRow(row);
}

void NameSearchPanel::pass()
{
    const int row = currentRow();
    // Without a current row nothing is emitted and the dialog stays open.
    if (row < 0)
        return;
    emit chosen(valueAt(row, QStringLiteral("na")));
    // chosen is emitted before accept, so receivers run while the dialog is still open.
    accept();
}

void NameSearchPanel::keyPressEvent(QKeyEvent* event)
{
    // Enter filters (the search box's own signal); only Escape closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace corvela
