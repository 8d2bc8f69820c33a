/*
 * Builds the catalogue screen from a filter bar, the record grid and an action bar, and turns each
 * switch, key and button into a call on the catalogue service. Every call that returns rows passes
 * through showRows. On failure it reports the error through the notifier; otherwise it reloads the
 * model and repositions the cursor, preferring a given id, else the previous row clamped into
 * range. The filter is read afresh from the switches on each query. The project editor is a child
 * overlay whose created and edited signals refresh the grid. The screen stays hidden until mostra
 * shows it.
 */
#include "gui/project/CatalogueScreen.h"

#include "core/notify/Notifier.h"
#include "core/project/Catalogue.h"
#include "core/project/CatalogueYears.h"
#include "gui/project/CatalogueDelegate.h"
#include "gui/project/CatalogueModel.h"
#include "gui/project/ProjectEditor.h"
#include "gui/widgets/StepButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace corvela {

namespace {

int currentYear()
{
    return QDate::currentDate().year();
}

// switchBox and actionButton both create a control parented to the bar and append it to the row,
// so the call order is the on-screen order.
QCheckBox* switchBox(const QString& text, QWidget* parent, QHBoxLayout* row)
{
    auto* box = new QCheckBox(text, parent);
    row->addWidget(box);
    return box;
}

QPushButton* actionButton(const QString& text, QWidget* parent, QHBoxLayout* row)
{
    auto* button = new QPushButton(text, parent);
    row->addWidget(button);
    return button;
}

} // namespace

CatalogueScreen::CatalogueScreen(project::Catalogue& catalogue, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue), m_notifier(notifier), m_model(new CatalogueModel(this)),
      m_grid(new QTableView(this)), m_editor(new ProjectEditor(catalogue, notifier, this))
{
    setObjectName(QStringLiteral("Pprojetos"));
    setAutoFillBackground(true);
    m_grid->setModel(m_model);
    // The screen filters the grid's own key presses; eventFilter passes them to gridKey.
    setUpCatalogueGrid(m_grid, this);

    auto* column = new QVBoxLayout(this);
    column->addWidget(buildFilters());
    column->addWidget(m_grid, 1);
    column->addWidget(buildActions());

    connect(m_grid, &QTableView::doubleClicked, this, &CatalogueScreen::abre);
    // A new project makes "cad_" plus its cadastro the roster table, and the refreshed grid lands
    // on the new row's id.
    connect(m_editor, &ProjectEditor::created, this, [this](const project::CatalogueRow& row) {
        emit rosterTableChosen(QStringLiteral("cad_") + row.cadastro);
        showRows(m_catalogue.refresh(), row.id);
    });
    // After an edit, reload keeps the cursor on the row that was current.
    connect(m_editor, &ProjectEditor::edited, this, [this](const QString&, const QString& rosterTable) {
        emit rosterTableChosen(rosterTable);
        reload();
    });
    // Hidden until mostra is called.
    hide();
}

QWidget* CatalogueScreen::buildFilters()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    m_active = switchBox(QStringLiteral("ativos"), bar, row);
    // Starts checked so that the first query shows active projects; its label flips between ativos
    // and desativados as it toggles.
    m_active->setChecked(true);
    m_all = switchBox(QStringLiteral("todos"), bar, row);
    m_byGroup = switchBox(QStringLiteral("grupo"), bar, row);
    m_groups = new QComboBox(bar);
    row->addWidget(m_groups);
    m_byYear = switchBox(QStringLiteral("ano"), bar, row);
    m_yearButton = new StepButton(bar, [this](int step) { stepYear(step); });
    m_yearButton->setText(QString::number(currentYear()));
    row->addWidget(m_yearButton);
    m_marked = switchBox(QStringLiteral("marcados"), bar, row);
    m_orderById = switchBox(QStringLiteral("ordem id"), bar, row);
    m_search = new QLineEdit(bar);
    m_search->setPlaceholderText(QStringLiteral("procura"));
    m_search->installEventFilter(this);
    row->addWidget(m_search, 1);

    connect(m_active, &QCheckBox::toggled, this, [this](bool on) {
        m_active->setText(on ? QStringLiteral("ativos") : QStringLiteral("desativados"));
        applyFilter();
    });
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        m_active->setEnabled(!on);
        applyFilter();
    });
    connect(m_orderById, &QCheckBox::toggled, this, [this](bool on) {
        m_orderById->setText(on ? QStringLiteral("ordem id") : QStringLiteral("ordem proj"));
        applyFilter();
    });
    // Set after the connect because the box starts unchecked and no toggle fires to give it the
    // unchecked label.
    m_orderById->setText(QStringLiteral("ordem proj"));
    for (QCheckBox* box : {m_byGroup, m_byYear, m_marked})
        connect(box, &QCheckBox::toggled, this, &CatalogueScreen::applyFilter);
    // A new group only matters while grouping is on, so no query runs otherwise.
    connect(m_groups, &QComboBox::currentTextChanged, this, [this] {
        if (m_byGroup->isChecked())
            applyFilter();
    });
    connect(m_search, &QLineEdit::returnPressed, this, &CatalogueScreen::search);
    return bar;
}

QWidget* CatalogueScreen::buildActions()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    connect(actionButton(QStringLiteral("atualiza"), bar, row), &QPushButton::clicked, this,
            &CatalogueScreen::reload);
    m_novo = actionButton(QStringLiteral("Novo"), bar, row);
    m_edita = actionButton(QStringLiteral("Edita"), bar, row);
    m_abre = actionButton(QStringLiteral("Abre"), bar, row);
    connect(m_novo, &QPushButton::clicked, m_editor, &ProjectEditor::openNew);
    connect(m_edita, &QPushButton::clicked, this, &CatalogueScreen::edita);
    connect(m_abre, &QPushButton::clicked, this, &CatalogueScreen::abre);
    connect(actionButton(QStringLiteral("duplicar"), bar, row), &QPushButton::clicked, this,
            &CatalogueScreen::duplica);
    connect(actionButton(QStringLiteral("apaga"), bar, row), &QPushButton::clicked, this,
            &CatalogueScreen::apaga);
    connect(actionButton(QStringLiteral("backup"), bar, row), &QPushButton::clicked, this,
            [this] { (void)m_catalogue.backup(); });
    m_yearFill = actionButton(QStringLiteral("coloca ano"), bar, row);
    m_count = actionButton(QStringLiteral("conta"), bar, row);
    m_count->setFlat(true);
    // Both maintenance controls start hidden; only maintenanceWord shows them.
    m_yearFill->hide();
    m_count->hide();
    connect(m_yearFill, &QPushButton::clicked, this, &CatalogueScreen::fillYears);
    connect(m_count, &QPushButton::clicked, this, &CatalogueScreen::countCards);
    // The focus sink reads the maintenance word that reveals the two controls above.
    m_focusSink = new QLineEdit(bar);
    m_focusSink->setObjectName(QStringLiteral("Efoco"));
    // A 1x1 frameless edit that is barely visible yet can still take focus and text.
    m_focusSink->setFixedSize(1, 1);
    m_focusSink->setFrame(false);
    row->addWidget(m_focusSink);
    connect(m_focusSink, &QLineEdit::returnPressed, this, &CatalogueScreen::maintenanceWord);
    row->addStretch(1);
    connect(actionButton(QStringLiteral("fechar"), bar, row), &QPushButton::clicked, this,
            &CatalogueScreen::fecha);
    return bar;
}

project::CatalogueFilter CatalogueScreen::filter() const
{
    project::CatalogueFilter f;
    f.activeOnly = m_active->isChecked();
    f.all = m_all->isChecked();
    f.byGroup = m_byGroup->isChecked();
    f.group = m_groups->currentText();
    f.byYear = m_byYear->isChecked();
    // The year goes to the service as the button's text, not as a number.
    f.year = m_yearButton->text();
    f.markedOnly = m_marked->isChecked();
    f.orderById = m_orderById->isChecked();
    return f;
}

void CatalogueScreen::mostra(const QString& openProjr, const QString& openName)
{
    m_openProjr = openProjr;
    m_openName = openName;
    // Each opening resets the year to the current one before querying.
    m_yearButton->setText(QString::number(currentYear()));
    auto rows = m_catalogue.mostra(filter(), openProjr);
    fillGroups();
    // keepId 0 keeps the previous position. When the query succeeded, the cursor then moves to the
    // open project; a -1 from indexOfProjr is ignored by positionOn.
    showRows(rows, 0);
    if (rows)
        positionOn(m_model->indexOfProjr(openProjr));
    QWidget::show();
    raise();
    m_grid->setFocus();
}

void CatalogueScreen::fillGroups()
{
    auto groups = m_catalogue.grupos();
    if (!groups) {
        report(groups.error());
        return;
    }
    const QString chosen = m_groups->currentText();
    // Refilling the chooser is not a change of filter.
    const QSignalBlocker blocker(m_groups);
    m_groups->clear();
    m_groups->addItems(groups.value());
    // The chooser is not editable, so setCurrentText reselects the old group only if the refilled
    // list still has it.
    m_groups->setCurrentText(chosen);
}

void CatalogueScreen::showRows(const Result<QList<project::CatalogueRow>>& rows, int keepId)
{
    if (!rows) {
        report(rows.error());
        return;
    }
    // Read before setRows, because the model reset clears the grid's current index.
    const int previous = m_grid->currentIndex().row();
    m_model->setRows(rows.value());
    // keepId 0, or an id no longer present, falls back to the previous row clamped. Previous row 7
    // with 5 new rows gives 4, previous -1 gives 0, and no rows gives -1, which positionOn
    // ignores.
    const int kept = keepId ? m_model->indexOf(keepId) : -1;
    positionOn(kept >= 0 ? kept : std::min(std::max(previous, 0), m_model->rowCount() - 1));
}

void CatalogueScreen::positionOn(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The current index drives current(), and the selection drives the delegate's shading, so both
    // are set.
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->selectRow(row);
}

const project::CatalogueRow* CatalogueScreen::current() const
{
    return m_model->row(m_grid->currentIndex().row());
}

int CatalogueScreen::currentId() const
{
    const project::CatalogueRow* row = current();
    // 0 stands for no row, and callers test it as false.
    return row ? row->id : 0;
}

void CatalogueScreen::applyFilter()
{
    showRows(m_catalogue.filtra(filter()), currentId());
}

void CatalogueScreen::search()
{
    // A search keeps the previous row position rather than an id.
    showRows(m_catalogue.procura(m_search->text(), filter()), 0);
}

void CatalogueScreen::reload()
{
    showRows(m_catalogue.refresh(), currentId());
}

void CatalogueScreen::stepYear(int step)
{
    const int year = project::stepYear(m_yearButton->text().toInt(), step, currentYear());
    m_yearButton->setText(QString::number(year));
    // If the year switch is off, checking it fires its toggled handler, which filters. Either way
    // the query runs once.
    if (m_byYear->isChecked())
        applyFilter();
    else
        m_byYear->setChecked(true);
}

bool CatalogueScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // All grid keys go to gridKey. When it returns false, the grid handles the key itself.
    if (watched == m_grid)
        return gridKey(key->key(), key->modifiers());
    // Escape in the search box clears the text and reloads. Other keys there pass through.
    if (watched == m_search && key->key() == Qt::Key_Escape) {
        m_search->clear();
        reload();
        return true;
    }
    return false;
}

bool CatalogueScreen::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    // With Control held, only Control+A is taken, so the grid's other shortcuts still work.
    if (modifiers & Qt::ControlModifier) {
        if (key != Qt::Key_A)
            return false;
        colocaData();
        return true;
    }
    switch (key) {
    case Qt::Key_Space:
        toggleMark();
        return true;
    case Qt::Key_F1:
        toggleActive();
        return true;
    case Qt::Key_F2:
        run(m_catalogue.setMarkedActive(true));
        return true;
    case Qt::Key_F3:
        run(m_catalogue.setMarkedActive(false));
        return true;
    case Qt::Key_F5:
        run(m_catalogue.markAll());
        return true;
    case Qt::Key_F6:
        run(m_catalogue.unmarkAll());
        return true;
    case Qt::Key_F8:
        // F8 only flips the marked switch; its toggled signal reruns the filter.
        m_marked->toggle();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        abre();
        return true;
    default:
        return false;
    }
}

void CatalogueScreen::toggleMark()
{
    // An id of 0 means no current row, so nothing is sent.
    if (const int id = currentId())
        run(m_catalogue.toggleMark(id));
}

void CatalogueScreen::toggleActive()
{
    if (const int id = currentId())
        run(m_catalogue.toggleActive(id));
}

void CatalogueScreen::maintenanceWord()
{
    const QString word = m_focusSink->text().trimmed();
    m_focusSink->clear();
    // An empty word never matches, so with no word set the controls cannot appear.
    if (word.isEmpty() || word != m_maintenanceWord)
        return;
    // Both controls are shown or hidden together, going by the year fill's state.
    const bool show = m_yearFill->isHidden();
    m_yearFill->setVisible(show);
    m_count->setVisible(show);
}

void CatalogueScreen::fillYears()
{
    // The callback shows the running count on the button. repaint paints at once, while the call
    // still holds the event loop.
    const auto filled = m_catalogue.fillYears([this](int count) {
        m_yearFill->setText(QString::number(count));
        m_yearFill->repaint();
    });
    // The label is restored whether the fill succeeded or failed.
    m_yearFill->setText(QStringLiteral("coloca ano"));
    if (!filled) {
        report(filled.error());
        return;
    }
    m_notifier.aviso({Notice::Done, QStringLiteral("pronto...ano colocado"), Notice::ShortRead});
    reload();
}

void CatalogueScreen::countCards()
{
    const auto counted = m_catalogue.countCards();
    if (!counted) {
        report(counted.error());
        return;
    }
    m_notifier.aviso({Notice::Done, QStringLiteral("pronto !!!!"), Notice::ShortRead});
    reload();
}

void CatalogueScreen::run(const Status& status)
{
    if (!status)
        report(status.error());
    // The grid is reloaded even after a failure, so it shows whatever state the service left.
    reload();
}

void CatalogueScreen::colocaData()
{
    const int id = currentId();
    if (!id)
        return;
    auto placed = m_catalogue.colocaData(id);
    if (!placed)
        report(placed.error());
    else if (placed.value())
        reload();
}

void CatalogueScreen::edita()
{
    const project::CatalogueRow* row = current();
    if (row && !row->projr.isEmpty())
        m_editor->openEdit(*row);
    else
        // The catalogue refuses an edit without a project and tells the operator to use "Novo".
        (void)m_catalogue.edita(QString(), project::ProjectForm{});
}

void CatalogueScreen::abre()
{
    const project::CatalogueRow* row = current();
    // Without a row the catalogue answers "criar projeto...".
    auto context = m_catalogue.abre(row ? row->projr : QString());
    // A failed open is not reported here, and the remembered project stays as it was.
    if (!context)
        return;
    // Remembered so that fecha can tell the service which project is open.
    m_openProjr = context.value().projr;
    m_openName = context.value().proj;
    emit opened(context.value());
}

void CatalogueScreen::duplica()
{
    const project::CatalogueRow* row = current();
    if (!row)
        return;
    // The catalogue shows its own refusals and failures of duplication, deletion and backup.
    auto copy = m_catalogue.duplica(*row);
    // Only a present copy moves the grid, and the cursor lands on the copy's id.
    if (copy && copy.value())
        showRows(m_catalogue.refresh(), copy.value()->id);
}

void CatalogueScreen::apaga()
{
    const project::CatalogueRow* row = current();
    if (!row)
        return;
    // Emitted before the deletion, whatever its outcome.
    emit deleting();
    auto deleted = m_catalogue.apaga(*row);
    if (deleted && deleted.value())
        reload();
}

void CatalogueScreen::fecha()
{
    auto closing = m_catalogue.fecha(m_openProjr, m_openName);
    if (!closing) {
        report(closing.error());
        return;
    }
    switch (closing.value()) {
    // KeepOpen leaves the screen up and reruns the filter.
    case project::Catalogue::Closing::KeepOpen:
        applyFilter();
        return;
    case project::Catalogue::Closing::NoProject:
        // The open project is cleared before hiding, and listeners learn it was forgotten.
        m_openProjr.clear();
        m_openName.clear();
        emit projectForgotten();
        break;
    case project::Catalogue::Closing::Close:
        break;
    }
    // The editor overlay is hidden along with the screen.
    m_editor->hide();
    hide();
    emit closed();
}

void CatalogueScreen::report(const QString& error)
{
    m_notifier.aviso({Notice::Error, error, Notice::ShortRead});
}

} // namespace corvela
