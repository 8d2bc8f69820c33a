/*
 * The roster screen: a tab widget holding the roster page and the units panel, where the roster
 * page shows a RosterView's rows through a RosterGridModel in a QTableView, surrounded by
 * switches, filters, the combo panel, the SQL box and the tools bar. Most actions follow one path:
 * ask the view, or a helper built on it (RosterEdits, RosterArchive, exportShown), to do the work,
 * ignore or briefly check its Status, then call showView, which resets the model, restores the
 * current cell and sets the switch captions from the view's query. abre and chooseRoster replace
 * the whole view through openRoster, and most actions do nothing while no table is open.
 */
#include "gui/roster/RosterScreen.h"

#include "core/config/Folders.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/Notifier.h"
#include "core/roster/DigitCount.h"
#include "core/roster/RosterArchive.h"
#include "core/roster/RosterCombos.h"
#include "core/roster/RosterCommand.h"
#include "core/roster/RosterEdits.h"
#include "core/roster/RosterExport.h"
#include "core/roster/RosterLocate.h"
#include "core/roster/RosterOpening.h"
#include "core/roster/RosterView.h"
#include "core/spreadsheet/XlsxWriter.h"
#include "gui/project/CatalogueDelegate.h"
#include "gui/roster/RosterComboPanel.h"
#include "gui/roster/RosterGridModel.h"
#include "gui/roster/RosterSqlBox.h"
#include "gui/roster/UnitsPanel.h"
#include "gui/widgets/StepButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace corvela {

namespace {

// Backup and restore both filter on .cada files and export on .xlsx; the save dialogs start at
// folder + name, the open dialog starts in the folder. A cancelled dialog returns an empty path,
// which every caller treats as "do nothing".
QString defaultChooser(QWidget* parent, RosterScreen::FileAction action, const QString& folder,
                       const QString& name)
{
    const QString snapshots = QStringLiteral("cada (*.cada)");
    switch (action) {
    case RosterScreen::FileAction::SaveBackup:
        return QFileDialog::getSaveFileName(parent, QStringLiteral("backup"), folder + name, snapshots);
    case RosterScreen::FileAction::OpenBackup:
        return QFileDialog::getOpenFileName(parent, QStringLiteral("recupera"), folder, snapshots);
    case RosterScreen::FileAction::Export:
        return QFileDialog::getSaveFileName(parent, QStringLiteral("exp"), folder + name,
                                            QStringLiteral("xlsx (*.xlsx)"));
    }
    return {};
}

QPushButton* button(const QString& text, QWidget* parent, QHBoxLayout* row)
{
    auto* made = new QPushButton(text, parent);
    row->addWidget(made);
    return made;
}

QLineEdit* hintedEdit(const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    return edit;
}

} // namespace

RosterScreen::RosterScreen(const InstallationContext& installation, QWidget* parent)
    : QWidget(parent), m_installation(installation), m_module(installation.module()),
      m_settings(installation.settings()), m_notifier(installation.notifier()),
      m_clientCode(installation.clientCode()), m_backupRoot(folders::backup(m_clientCode)),
      m_clientFolder(folders::client(m_clientCode)),
      m_view(std::make_unique<roster::RosterView>(installation)), m_tabs(new QTabWidget(this)),
      m_model(new RosterGridModel(
          [this](int row, const QString& field, const QString& text) { return post(row, field, text); },
          this)),
      m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("Pcadastro"));
    setAutoFillBackground(true);
    // The default chooser opens Qt file dialogs parented to this screen.
    m_chooseFile = [this](FileAction action, const QString& folder, const QString& name) {
        return defaultChooser(this, action, folder, name);
    };
    // The model holds only a pointer to the view's rows, so any replacement of m_view must point
    // the model at the new rows first, as openRoster does.
    m_model->setRows(&m_view->rows());

    m_units = new UnitsPanel(m_module, m_notifier, this);
    m_tabs->addTab(buildRosterPage(), QStringLiteral("CADASTRO"));
    m_tabs->addTab(m_units, QStringLiteral("UNIDADES"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabs);
    // The screen stays hidden until abre shows it.
    hide();
}

RosterScreen::~RosterScreen()
{
    // The view's rows go before the grid does, and the grid still reads them while it closes.
    m_model->setRows(nullptr);
}

int RosterScreen::addTab(QWidget* page, const QString& title)
{
    return m_tabs->addTab(page, title);
}

void RosterScreen::setFolders(const QString& backupRoot, const QString& clientFolder)
{
    m_backupRoot = backupRoot;
    m_clientFolder = clientFolder;
}

QWidget* RosterScreen::buildRosterPage()
{
    auto* page = new QWidget(m_tabs);
    // The grid was created with the screen as parent and is reparented here into the page whose
    // layout holds it.
    m_grid->setParent(page);
    m_grid->setModel(m_model);
    setUpCatalogueGrid(m_grid, this);

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Cadastro Editor:"), page));
    m_rosterName = new QLabel(page);
    header->addWidget(m_rosterName);
    m_rosterCombo = new QComboBox(page);
    header->addWidget(m_rosterCombo);
    m_link = new QLabel(page);
    header->addWidget(m_link);
    m_projectName = new QLabel(page);
    header->addWidget(m_projectName);
    header->addStretch(1);
    m_count = new QLabel(page);
    header->addWidget(m_count);
    // activated fires only on the operator's pick, and both refills of this combo in abre and
    // openRoster are signal-blocked as well, so chooseRoster never runs from code.
    connect(m_rosterCombo, &QComboBox::activated, this,
            [this](int index) { chooseRoster(m_rosterCombo->itemText(index)); });

    m_combos = new RosterComboPanel(page);
    m_sqlBox = new RosterSqlBox(page);
    connect(m_combos, &RosterComboPanel::loadRequested, this, &RosterScreen::loadCombos);
    connect(m_combos, &RosterComboPanel::choiceMade, this, &RosterScreen::comboChosen);
    // The result of the query is ignored; showView draws whatever the view holds afterwards, so a
    // failed query leaves the previous rows on screen.
    connect(m_sqlBox, &RosterSqlBox::queryEntered, this, [this](const QString& sql) {
        (void)m_view->sql(sql);
        showView();
    });
    connect(m_sqlBox, &RosterSqlBox::commandEntered, this, [this](const QString& statement) {
        (void)roster::comandoCada(m_installation, *m_view, statement);
        showView();
    });
    auto* side = new QVBoxLayout;
    side->addWidget(m_combos);
    side->addWidget(m_sqlBox);
    side->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(side);

    auto* column = new QVBoxLayout(page);
    column->addLayout(header);
    column->addWidget(buildSwitches(page));
    column->addWidget(buildFilters(page));
    column->addLayout(body, 1);
    column->addWidget(buildTools(page));
    return page;
}

QWidget* RosterScreen::buildSwitches(QWidget* page)
{
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    m_activity = button(QStringLiteral("ativos"), bar, row);
    m_marked = new QCheckBox(QStringLiteral("marcados"), bar);
    row->addWidget(m_marked);
    m_unmark = button(QStringLiteral("desmarcar"), bar, row);
    m_mode = button(QStringLiteral("consulta"), bar, row);
    m_mode->setCheckable(true);
    m_order = button(QStringLiteral("ordem nome"), bar, row);
    m_extraOrder = hintedEdit(QStringLiteral("separar com virgulas: gr, sl   ENTER"), bar);
    row->addWidget(m_extraOrder, 1);
    m_refresh = button(QStringLiteral("Refresh"), bar, row);
    m_clearFilter = button(QStringLiteral("limpa filtro"), bar, row);
    // Disabled until showView finds the view's query filtered.
    m_clearFilter->setEnabled(false);

    // Each switch changes the view's query, and showView then rewrites the captions from that
    // query, so the button text follows the view's state, not the click: after a toggle the
    // caption reads "inativos" only if the query is no longer Active.
    connect(m_activity, &QPushButton::clicked, this, [this] {
        (void)m_view->toggleActivity();
        showView();
    });
    // showView resets the tick from query.markedOnly(), so a change the view refuses puts the box
    // back as it was.
    connect(m_marked, &QCheckBox::clicked, this, [this](bool on) {
        (void)m_view->setMarkedOnly(on);
        showView();
    });
    connect(m_unmark, &QPushButton::clicked, this, [this] {
        (void)roster::RosterEdits(m_installation, *m_view).desmarcar();
        showView();
    });
    // Connected to toggled rather than clicked, so switchMode also runs when the checked state is
    // set from code.
    connect(m_mode, &QPushButton::toggled, this, &RosterScreen::switchMode);
    connect(m_order, &QPushButton::clicked, this, [this] {
        (void)m_view->toggleOrder();
        showView();
    });
    connect(m_extraOrder, &QLineEdit::returnPressed, this, [this] {
        (void)m_view->setExtraOrder(m_extraOrder->text());
        showView();
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        (void)m_view->refresh();
        showView();
    });
    connect(m_clearFilter, &QPushButton::clicked, this, [this] {
        (void)m_view->clearFilters();
        showView();
    });
    return bar;
}

QWidget* RosterScreen::buildFilters(QWidget* page)
{
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    m_freeFilter = hintedEdit(QStringLiteral("filtrar cadastro:   Escreva o filtro e tecle ENTER"), bar);
    row->addWidget(m_freeFilter, 2);
    row->addWidget(new QLabel(QStringLiteral("localiza nome ou numero:"), bar));
    m_search = new QLineEdit(bar);
    row->addWidget(m_search, 1);
    // Both boxes are watched so that Escape in either is caught by eventFilter.
    m_freeFilter->installEventFilter(this);
    m_search->installEventFilter(this);

    connect(m_freeFilter, &QLineEdit::returnPressed, this, [this] {
        (void)m_view->filtroLivre(m_freeFilter->text());
        showView();
    });
    // Each keystroke only moves the cursor to a matching row; Enter instead narrows the view with
    // a like filter on the same text.
    connect(m_search, &QLineEdit::textEdited, this, &RosterScreen::locate);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        (void)m_view->filtroLike(m_search->text());
        showView();
    });
    return bar;
}

QWidget* RosterScreen::buildTools(QWidget* page)
{
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    // The step button passes its step to stepDigits.
    m_digitButton = new StepButton(bar, [this](int step) { stepDigits(step); });
    row->addWidget(m_digitButton);
    m_backup = button(QStringLiteral("backup"), bar, row);
    m_restore = button(QStringLiteral("recupera"), bar, row);
    m_delete = button(QStringLiteral("apaga"), bar, row);
    m_export = button(QStringLiteral("exp"), bar, row);
    row->addStretch(1);
    connect(m_backup, &QPushButton::clicked, this, &RosterScreen::backup);
    connect(m_restore, &QPushButton::clicked, this, &RosterScreen::restore);
    connect(m_delete, &QPushButton::clicked, this, &RosterScreen::apaga);
    connect(m_export, &QPushButton::clicked, this, &RosterScreen::exporta);
    return bar;
}

void RosterScreen::abre(const QString& projectRosterTable, const QString& projectName)
{
    // A project roster table means the roster is "associado" and shows the project name; none
    // gives "avulso" in red and no project name.
    const bool associated = !projectRosterTable.isEmpty();
    m_link->setText(associated ? QStringLiteral("associado") : QStringLiteral("avulso"));
    m_link->setStyleSheet(associated ? QString() : QStringLiteral("color: red"));
    m_projectName->setText(associated ? projectName : QString());
    // The roster to open and the names for the combo depend on whether the enrolment connection is
    // open.
    const roster::RosterChoice choice = roster::rosterOfScreen(
        projectRosterTable, m_settings, m_notifier, m_module.connections().isOpen(data::Role::Enrolment));
    {
        const QSignalBlocker blocker(m_rosterCombo);
        m_rosterCombo->clear();
        m_rosterCombo->addItems(choice.names);
    }
    openRoster(choice);
    m_units->mostra();
    QWidget::show();
    raise();
    m_grid->setFocus();
}

void RosterScreen::chooseRoster(const QString& name)
{
    openRoster(roster::escolheCadastros(name, m_settings, m_notifier,
                                        m_module.connections().isOpen(data::Role::Enrolment), true));
}

void RosterScreen::openRoster(const roster::RosterChoice& choice)
{
    m_rosterName->setText(choice.name);
    {
        const QSignalBlocker blocker(m_rosterCombo);
        m_rosterCombo->setCurrentText(choice.name);
    }
    // A fresh view: a roster that does not open leaves the grid empty rather than showing the last one.
    auto fresh = std::make_unique<roster::RosterView>(m_installation);
    // The model is pointed at the fresh rows before the move destroys the old view, so it never
    // holds a pointer to freed rows.
    m_model->setRows(&fresh->rows());
    m_view = std::move(fresh);
    // The text boxes belonged to the previous view's filters and would otherwise show filters no
    // longer applied.
    m_extraOrder->clear();
    m_freeFilter->clear();
    m_search->clear();

    auto opened = roster::RosterOpener(m_installation).abreCadastro(choice.table, roster::OpenMode::Full);
    // When the roster does not open, the fresh empty view stays, the digits and the digit button
    // keep their previous values and rosterOpened is not emitted; showView still runs to clear the
    // grid.
    if (opened) {
        m_digits = opened.value().digits;
        m_digitButton->setText(roster::digitsLabel(m_digits));
        (void)m_view->abre(opened.value().table, opened.value().columns);
        emit rosterOpened(opened.value().table, m_digits);
    }
    showView();
}

void RosterScreen::showCheckRows(const QString& clause, const QVariantList& bindings)
{
    // With no table open there is nothing to filter, and the current tab is left as it is.
    if (m_view->table().isEmpty())
        return;
    (void)m_view->showCheckRows(clause, bindings);
    showView();
    // Switches to the roster page (tab 0) so the checked rows are in sight.
    m_tabs->setCurrentIndex(0);
}

void RosterScreen::reload()
{
    if (m_view->table().isEmpty())
        return;
    (void)m_view->reload();
    showView();
}

void RosterScreen::showView()
{
    // The current cell is remembered because the reset clears it; afterwards the row is clamped
    // into the new count, e.g. row 57 with 40 rows left becomes row 39, and an invalid index (row
    // and column -1) becomes row 0, column 0.
    const QModelIndex was = m_grid->currentIndex();
    // An empty result skips the cursor but still refreshes the captions and the count.
    m_model->rowsChanged();
    if (m_model->rowCount() > 0) {
        const int row = std::clamp(was.row(), 0, m_model->rowCount() - 1);
        m_grid->setCurrentIndex(m_model->index(row, std::max(was.column(), 0)));
    }
    const roster::RosterQuery& query = m_view->query();
    m_activity->setText(query.activity() == roster::Activity::Active ? QStringLiteral("ativos")
                                                                     : QStringLiteral("inativos"));
    m_marked->setChecked(query.markedOnly());
    m_order->setText(query.orderByNumber() ? QStringLiteral("ordem na") : QStringLiteral("ordem nome"));
    m_clearFilter->setEnabled(query.isFiltered());
    recount();
}

void RosterScreen::recount()
{
    // No open table shows no count at all.
    if (m_view->table().isEmpty()) {
        m_count->clear();
        return;
    }
    auto label = m_view->countLabel();
    // The view's own count label is preferred; when it gives none the count from contaCada is
    // shown as a plain number.
    m_count->setText(label ? label.value() : QString::number(m_view->contaCada()));
}

bool RosterScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled; other events go to the base filter, and unhandled keys return
    // false so the widget still receives them.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_grid)
        return gridKey(key->key(), key->modifiers());
    // Escape in either box empties both boxes and drops every filter of the view, and is consumed.
    if ((watched == m_search || watched == m_freeFilter) && key->key() == Qt::Key_Escape) {
        m_search->clear();
        m_freeFilter->clear();
        (void)m_view->clearFilters();
        showView();
        return true;
    }
    return false;
}

bool RosterScreen::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+D toggles the current row's active state and Ctrl+F filters on the current cell; other
    // Ctrl combinations pass through.
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_D:
            toggleActive();
            return true;
        case Qt::Key_F:
            cellFilter();
            return true;
        default:
            return false;
        }
    }
    // While editing, the space bar is just a character.
    if (key == Qt::Key_Space && !m_model->isEditable()) {
        toggleMark();
        return true;
    }
    return false;
}

int RosterScreen::currentRow() const
{
    return m_grid->currentIndex().row();
}

void RosterScreen::toggleMark()
{
    const int row = currentRow();
    // With no current cell the row is -1 and nothing is toggled.
    if (row < 0)
        return;
    auto flipped = roster::RosterEdits(m_installation, *m_view).toggleMark(row);
    // The grid is redrawn only when the edit succeeds and reports a flip; a failure or a refused
    // flip leaves it as it was.
    if (flipped && flipped.value())
        showView();
}

void RosterScreen::toggleActive()
{
    const int row = currentRow();
    if (row < 0)
        return;
    auto flipped = roster::RosterEdits(m_installation, *m_view).toggleActive(row);
    if (flipped && flipped.value())
        showView();
}

void RosterScreen::cellFilter()
{
    const QModelIndex cell = m_grid->currentIndex();
    if (!cell.isValid())
        return;
    (void)m_view->montaFiltro(m_model->fieldName(cell.column()),
                              m_view->rows().value(cell.row(), cell.column()).toString());
    showView();
}

void RosterScreen::locate(const QString& text)
{
    const int row = roster::locateRow(m_view->rows(), text);
    // A negative row means no match and the cursor stays where it is.
    if (row < 0)
        return;
    // Keeps the current column, or column 0 when there is no current cell.
    const QModelIndex cell = m_model->index(row, std::max(m_grid->currentIndex().column(), 0));
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);
}

void RosterScreen::switchMode()
{
    const bool editing = m_mode->isChecked();
    m_mode->setText(editing ? QStringLiteral("Edita") : QStringLiteral("consulta"));
    // setEditable resets the model, and in edit mode rows are drawn without tint; in consulta no
    // trigger starts an edit and the space bar marks rows instead.
    m_model->setEditable(editing);
    m_grid->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

// Called by the model for every typed cell; on success only the count is refreshed here, since the
// model itself reports the row changed.
Status RosterScreen::post(int row, const QString& field, const QString& text)
{
    const Status written = roster::RosterEdits(m_installation, *m_view).editCell(row, field, text);
    if (written)
        recount();
    return written;
}

void RosterScreen::stepDigits(int step)
{
    if (m_view->table().isEmpty())
        return;
    // The new digit count is worked out by roster::stepDigits from the settings, the table, the
    // current count and the step.
    m_digits = roster::stepDigits(m_settings, m_view->table(), m_digits, step);
    m_digitButton->setText(roster::digitsLabel(m_digits));
    // Both signals are emitted, so listeners of either one see the new digit count.
    emit digitsChanged(m_digits);
    emit rosterOpened(m_view->table(), m_digits);
}

void RosterScreen::loadCombos()
{
    if (m_view->table().isEmpty())
        return;
    m_notifier.aviso(
        {Notice::Progress, QStringLiteral("Carregando Combos de filtro"), Notice::UntilReplaced});
    // The first field whose values cannot be read stops the loading with an error notice; combos
    // filled before it keep their new values and the rest keep their old ones.
    for (const QString& field : roster::comboFields()) {
        auto values = roster::comboValues(m_module, m_view->table(), field);
        if (!values) {
            m_notifier.aviso({Notice::Error, values.error(), Notice::ShortRead});
            return;
        }
        m_combos->setValues(field, values.value());
    }
    m_notifier.aviso({Notice::Done, QStringLiteral("Pronto. Combos de filtro carregados"), Notice::Glance});
}

void RosterScreen::comboChosen()
{
    const roster::ComboPhrase phrase = roster::comboPhrase(m_combos->choices());
    // The caption is shown even when the filter the phrase builds fails.
    m_combos->setCaption(phrase.caption);
    (void)m_view->montaFiltroFrase(phrase.conditions);
    showView();
}

roster::RosterArchive RosterScreen::archive()
{
    // A new archive is built on each call from the current folders, so a later setFolders takes
    // effect on the next backup, restore or delete.
    return roster::RosterArchive(m_installation, *m_view, m_backupRoot, m_clientFolder);
}

void RosterScreen::backup()
{
    if (m_view->table().isEmpty())
        return;
    roster::RosterArchive snapshots = archive();
    auto folder = snapshots.folder();
    // Without a backup folder the action ends silently.
    if (!folder)
        return;
    const QString path =
        m_chooseFile(FileAction::SaveBackup, folder.value(),
                     roster::RosterArchive::proposedName(m_view->table(), QDate::currentDate()));
    if (!path.isEmpty())
        (void)snapshots.backup(path);
}

void RosterScreen::restore()
{
    if (m_view->table().isEmpty())
        return;
    roster::RosterArchive snapshots = archive();
    auto folder = snapshots.folder();
    if (!folder)
        return;
    const QString path = m_chooseFile(FileAction::OpenBackup, folder.value(), {});
    if (path.isEmpty())
        return;
    (void)snapshots.restore(path);
    showView();
}

void RosterScreen::apaga()
{
    if (m_view->table().isEmpty())
        return;
    (void)archive().apagaTudo();
    showView();
}

void RosterScreen::exporta()
{
    if (m_view->table().isEmpty())
        return;
    // Export starts in the client folder, not the backup folder, with a name proposed from the
    // table.
    const QString path = m_chooseFile(FileAction::Export, m_clientFolder,
                                      roster::proposedExportName(QString(), m_view->table()));
    if (path.isEmpty())
        return;
    // exportShown writes the rows the view shows through writeXlsx; only a failure is reported
    // from here.
    const auto file = roster::exportShown(*m_view, m_notifier, spreadsheet::writeXlsx, path);
    if (!file)
        m_notifier.aviso({Notice::Error, file.error(), Notice::ShortRead});
}

} // namespace corvela
