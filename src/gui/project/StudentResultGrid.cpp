/*
 * Shows a read-only, sortable table of a correction's students. `showResults` keeps its own copy
 * of the results and points the model at its rows; `clear` detaches the model and hides the
 * widget.
 */
#include "gui/project/StudentResultGrid.h"

#include "gui/widgets/TableGridModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace corvela {

StudentResultGrid::StudentResultGrid(QWidget* parent)
    : QWidget(parent), m_model(new TableGridModel(this)),
      m_title(new QLabel(QStringLiteral("Resultado da última correção"), this)), m_view(new QTableView(this))
{
    setObjectName(QStringLiteral("Presultado"));
    // The proxy does the sorting, locale-aware, so the model's rows are never reordered.
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(m_model);
    sorted->setSortLocaleAware(true);
    m_view->setObjectName(QStringLiteral("gridResultado"));
    m_view->setModel(sorted);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSortingEnabled(true);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_title);
    column->addWidget(m_view, 1);
    // Hidden until the first `showResults`.
    hide();
}

void StudentResultGrid::showResults(correction::StudentResults results)
{
    // The model is given a pointer into `m_results.rows`, so the results must be kept in this
    // member for as long as they are shown.
    m_results = std::move(results);
    QList<TableGridModel::Column> columns{{QStringLiteral("nome"), QStringLiteral("Nome")},
                                          {QStringLiteral("na"), QStringLiteral("Número")},
                                          {QStringLiteral("gr"), QStringLiteral("Série")},
                                          {QStringLiteral("sl"), QStringLiteral("Turma")},
                                          {QStringLiteral("ptos"), QStringLiteral("Pontos")}};
    // One column per rule code, between points and rank. For example, codes {"A","B"} give 5 + 2 +
    // 1 = 8 columns.
    for (const QString& code : std::as_const(m_results.codes))
        columns.append({code, code});
    columns.append({QStringLiteral("rank"), QStringLiteral("Classificação")});
    m_model->setRows(&m_results.rows, std::move(columns));
    // Each new result set starts sorted by name.
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_title->setText(
        QStringLiteral("Resultado da última correção: %1 alunos").arg(m_results.rows.rowCount()));
    show();
}

void StudentResultGrid::clear()
{
    // The model is detached before `m_results` is reset, so it never holds a pointer to discarded
    // rows.
    m_model->setRows(nullptr);
    m_results = {};
    hide();
}

} // namespace corvela
