#include "reading/review/NameSearchPanel.h"

#include "notify/Notifier.h"
#include "reading/review/NameSearch.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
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
    m_model = new QSqlQueryModel(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pass = new QPushButton(QStringLiteral("repassa"), this);
    m_pass->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("localiza nome ou numero:"), this));
    layout->addWidget(m_search);
    layout->addWidget(m_table);
    layout->addWidget(m_pass);

    connect(m_search, &QLineEdit::textEdited, this, &NameSearchPanel::jump);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { filter(m_search->text()); });
    connect(m_pass, &QPushButton::clicked, this, &NameSearchPanel::pass);
    connect(m_table, &QTableView::doubleClicked, this, &NameSearchPanel::pass);
    filter(QString());
}

void NameSearchPanel::filter(const QString& text)
{
    const auto built = reading::nameSearchQuery(m_rosterTable, text);
    if (!built) {
        m_notifier.aviso({Notice::Error, built.error(), Notice::Glance});
        return;
    }
    // The typed words are bound, never written into the SQL.
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(built.value().sql);
    for (const QString& value : built.value().binds)
        query.addBindValue(value);
    if (!query.exec()) {
        m_notifier.aviso({Notice::Error, query.lastError().text(), Notice::Glance});
        return;
    }
    m_model->setQuery(std::move(query));
    if (rowCount() > 0)
        m_table->selectRow(0);
}

int NameSearchPanel::rowCount() const
{
    return m_model->rowCount();
}

QString NameSearchPanel::valueAt(int row, const QString& field) const
{
    const int column = m_model->record().indexOf(field);
    return column < 0 ? QString() : m_model->index(row, column).data().toString();
}

int NameSearchPanel::currentRow() const
{
    return m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
}

void NameSearchPanel::jump(const QString& text)
{
    QList<reading::RosterEntry> rows;
    for (int row = 0; row < rowCount(); ++row)
        rows.append({valueAt(row, QStringLiteral("nome")), valueAt(row, QStringLiteral("na"))});
    if (const int row = reading::incrementalJump(rows, text); row >= 0)
        m_table->selectRow(row);
}

void NameSearchPanel::pass()
{
    const int row = currentRow();
    if (row < 0)
        return;
    emit chosen(valueAt(row, QStringLiteral("na")));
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
