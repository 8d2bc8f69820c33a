/*
 * Opens the current sheet's batch through BatchView, chosen by the shared SheetCursor, along with
 * the project's roster through RosterView, and shows each in its own grid beside an outside scroll
 * bar. It also hosts the manual entry, import, filter and maintenance tools. TableGridModel shows
 * the views' rows without copying them, so every view change is followed by showBatchRows or
 * showRosterRows. The batch grid's current row feeds ManualEntryPanel through a 100 ms single-shot
 * timer, and m_busy keeps that reload quiet while the screen selects rows itself or saves. abre
 * sets the project and must succeed before the tools act; each tool that changes the batch ends
 * with reloadBatch.
 */
#include "gui/batch/SheetManagerScreen.h"

#include "core/batch/BatchStore.h"
#include "core/batch/CardMaps.h"
#include "core/batch/CardWriter.h"
#include "core/batch/ProjectBatch.h"
#include "core/batch/filter/BatchFilter.h"
#include "core/batch/manual/EntryLookup.h"
#include "core/batch/manual/ManualEntry.h"
#include "core/batch/ops/BatchExport.h"
#include "core/batch/ops/CardBooklet.h"
#include "core/batch/ops/CardDeletion.h"
#include "core/batch/ops/Conciliation.h"
#include "core/batch/ops/LotFile.h"
#include "core/batch/ops/Repassa.h"
#include "core/batch/view/BatchView.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/Notifier.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetSet.h"
#include "core/roster/RosterOpening.h"
#include "core/roster/RosterView.h"
#include "gui/batch/BatchFilterPanel.h"
#include "gui/batch/BatchImportPanel.h"
#include "gui/batch/ManualEntryPanel.h"
#include "gui/project/SheetCursor.h"
#include "gui/project/SheetStepButton.h"
#include "gui/widgets/TableGridModel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace corvela {

namespace {

// The grid's own vertical scroll bar is off because a separate QScrollBar beside it drives the
// rows.
QTableView* makeGrid(QWidget* parent, const QString& name, TableGridModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chosen row is the same row drawn darker, so its colours still read.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Highlight, palette.color(QPalette::Base).darker(120));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    grid->setPalette(palette);
    return grid;
}

// A tooltip is set only when a hint is given.
QPushButton* toolButton(QWidget* parent, const QString& text, const QString& name, const QString& hint = {})
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

// The roster grid moves while the operator types: a name by its beginning, a number by its digits.
int firstRosterMatch(const MemTable& rows, const QString& text)
{
    // Returns -1 for empty text, a missing field or no match; otherwise the first row, in the
    // view's current order, whose value starts with the text, ignoring case. For example "12"
    // finds na "1234" and "ma" finds nome "Maria".
    if (text.isEmpty())
        return -1;
    const bool number = text.front().isDigit();
    const int field = rows.fieldIndex(number ? u"na" : u"nome");
    if (field < 0)
        return -1;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, field).toString().startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

} // namespace

SheetManagerScreen::SheetManagerScreen(const InstallationContext& installation, SheetCursor& cursor,
                                       QWidget* parent)
    : QWidget(parent), m_installation(installation), m_module(installation.module()),
      m_settings(installation.settings()), m_notifier(installation.notifier()), m_cursor(cursor),
      m_view(std::make_unique<batch::BatchView>(m_module)),
      m_roster(std::make_unique<roster::RosterView>(installation)), m_batchModel(new TableGridModel(this)),
      m_rosterModel(new TableGridModel(this)), m_bigModel(new TableGridModel(this))
{
    setObjectName(QStringLiteral("sheetManager"));
    setAutoFillBackground(true);
    auto* root = new QVBoxLayout(this);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Folhas Manager"), header);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    headerRow->addWidget(title);
    headerRow->addWidget(new SheetStepButton(m_cursor, header));
    m_sheetName = new QLabel(header);
    m_sheetName->setObjectName(QStringLiteral("sheetName"));
    headerRow->addWidget(m_sheetName);
    headerRow->addStretch(1);
    // The step button reports only a delta; stepBooklet clamps it and posts it.
    m_bookletButton = new StepButton(header, [this](int delta) { stepBooklet(delta); });
    m_bookletButton->setObjectName(QStringLiteral("bookletButton"));
    m_bookletButton->setToolTip(QStringLiteral("caderno"));
    m_bookletButton->setText(QString(m_booklet));
    headerRow->addWidget(m_bookletButton);
    buildSwitches(header);
    m_readButton = toolButton(header, QStringLiteral("ler folhas"), QStringLiteral("BabreScaner"));
    connect(m_readButton, &QPushButton::clicked, this, &SheetManagerScreen::readRequested);
    headerRow->addWidget(m_readButton);
    auto* close = toolButton(header, QStringLiteral("fechar"), QStringLiteral("closeButton"));
    // The big table is a separate top-level window, so closing the screen must hide it as well.
    connect(close, &QPushButton::clicked, this, [this] {
        m_bigTable->hide();
        hide();
        emit closed();
    });
    headerRow->addWidget(close);
    root->addWidget(header);
    // The key gets a line of its own: a long exam's key is wider than the header's free room.
    m_key = new QLabel(this);
    m_key->setObjectName(QStringLiteral("keyText"));
    m_key->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(m_key);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* grids = new QGridLayout;
    body->addLayout(grids, 3);
    m_batchGrid = makeGrid(this, QStringLiteral("batchGrid"), m_batchModel);
    m_batchScroll = new QScrollBar(Qt::Vertical, this);
    m_batchScroll->setObjectName(QStringLiteral("batchScroll"));
    m_batchCount = new QLabel(this);
    m_batchCount->setObjectName(QStringLiteral("batchCount"));
    m_locate = new QLineEdit(this);
    m_locate->setObjectName(QStringLiteral("locateNa"));
    m_locate->setPlaceholderText(QStringLiteral("loc na"));
    // Escape on the two search fields is handled in eventFilter.
    m_locate->installEventFilter(this);
    auto* batchBar = new QHBoxLayout;
    batchBar->addWidget(new QLabel(QStringLiteral("loc na"), this));
    batchBar->addWidget(m_locate);
    batchBar->addWidget(m_batchCount);
    grids->addLayout(batchBar, 0, 0);
    grids->addWidget(m_batchGrid, 1, 0);
    grids->addWidget(m_batchScroll, 1, 1);

    m_rosterGrid = makeGrid(this, QStringLiteral("rosterGrid"), m_rosterModel);
    m_rosterScroll = new QScrollBar(Qt::Vertical, this);
    m_rosterScroll->setObjectName(QStringLiteral("rosterScroll"));
    m_rosterCount = new QLabel(this);
    m_rosterCount->setObjectName(QStringLiteral("rosterCount"));
    m_rosterSearch = new QLineEdit(this);
    m_rosterSearch->setObjectName(QStringLiteral("rosterSearch"));
    m_rosterSearch->setPlaceholderText(QStringLiteral("nome"));
    m_rosterSearch->installEventFilter(this);
    auto* rosterBar = new QHBoxLayout;
    rosterBar->addWidget(m_rosterSearch);
    rosterBar->addWidget(m_rosterCount);
    grids->addLayout(rosterBar, 2, 0);
    grids->addWidget(m_rosterGrid, 3, 0);
    grids->addWidget(m_rosterScroll, 3, 1);

    ManualEntryPanel::Services services;
    services.rosterStudent = [this](const QString& na) -> std::optional<batch::EntryStudent> {
        auto student = batch::rosterStudent(m_module, m_roster->table(), na);
        // A failed roster lookup reaches the panel the same as an unknown number.
        return student ? student.value() : std::nullopt;
    };
    services.batchCard = [this](const QString& na) -> std::optional<batch::EntryCard> {
        // A number missing from the view's rows gives no card, so the panel treats the entry as
        // new.
        const int row = m_view->findNa(na);
        if (row < 0)
            return std::nullopt;
        return cardOfRow(row);
    };
    services.cardAnswers = [this](const QString& na, const QString& nfi) -> Result<QString> {
        // Reads the batch table and sheet column on each call, so it follows whichever sheet was
        // opened last.
        return batch::cardAnswers(m_module, m_batchTable, m_sheetColumn, na, nfi);
    };
    services.save = [this](const batch::CardEntry& entry) -> Result<batch::SavedCard> {
        // The grid's reaction to the rows it is about to show must not reload the panel mid-save.
        m_busy = true;
        // A writer is built for each save with the layout of the sheet open now.
        auto saved = batch::CardWriter(batch::BatchLink(m_module), m_layout).gravaCartao(entry);
        m_busy = false;
        return saved;
    };
    m_entry = new ManualEntryPanel(m_notifier, std::move(services), this);
    auto* side = new QVBoxLayout;
    body->addLayout(side, 2);
    side->addWidget(m_entry);
    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("toolsPanel"));
    buildTools(tools);
    side->addWidget(tools);

    m_maintenance = new QWidget(this);
    m_maintenance->setObjectName(QStringLiteral("maintenanceRow"));
    auto* maintenanceRow = new QHBoxLayout(m_maintenance);
    auto* saveLot = toolButton(m_maintenance, QStringLiteral("salvalote"), QStringLiteral("Bsalvalote"));
    auto* loadLot = toolButton(m_maintenance, QStringLiteral("LeiaLote"), QStringLiteral("BLeiaLote"));
    maintenanceRow->addWidget(saveLot);
    maintenanceRow->addWidget(loadLot);
    m_maintenance->hide();
    side->addWidget(m_maintenance);
    connect(saveLot, &QPushButton::clicked, this, &SheetManagerScreen::salvaLote);
    connect(loadLot, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("LeiaLote"), rootFolder(),
                                                          QStringLiteral("lote (*.lot)"));
        // A cancelled dialog returns an empty path and nothing is read.
        if (!path.isEmpty())
            leiaLote(path);
    });

    m_import = new BatchImportPanel(m_module, m_settings, m_notifier, this);
    m_import->hide();
    side->addWidget(m_import);
    m_filter = new BatchFilterPanel(this);
    // Laid over the batch grid, as tall as its lines need, wide enough for a filter expression.
    m_filter->move(40, 60);
    m_filter->resize(m_filter->sizeHint().expandedTo(QSize(380, 0)));

    // A top-level window whose lifetime belongs to this screen.
    m_bigTable = new QWidget(this, Qt::Window);
    m_bigTable->setObjectName(QStringLiteral("bigTable"));
    m_bigTable->setWindowTitle(QStringLiteral("lote"));
    auto* bigLayout = new QVBoxLayout(m_bigTable);
    auto* bigGrid = new QTableView(m_bigTable);
    bigGrid->setModel(m_bigModel);
    bigGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bigLayout->addWidget(bigGrid);
    m_bigTable->resize(1100, 700);

    // Each row change restarts the timer, so holding an arrow key or dragging the scroll bar loads
    // only the card where the selection rests for 100 ms.
    m_loadTimer.setSingleShot(true);
    m_loadTimer.setInterval(100);
    connect(&m_loadTimer, &QTimer::timeout, this, &SheetManagerScreen::loadSelectedCard);

    connect(m_batchGrid, &QTableView::clicked, this, [this] {
        // A click loads at once, and the pending timed load is dropped.
        m_loadTimer.stop();
        loadSelectedCard();
    });
    connect(m_batchGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Blocked so moving the scroll bar does not call selectCard back for the same row.
                const QSignalBlocker blocker(m_batchScroll);
                m_batchScroll->setValue(current.row());
                if (!m_busy)
                    m_loadTimer.start();
            });
    // selectCard ignores rows outside the batch, so a stale scroll value selects nothing.
    connect(m_batchScroll, &QScrollBar::valueChanged, this, [this](int row) { selectCard(row); });
    connect(m_rosterGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const QSignalBlocker blocker(m_rosterScroll);
                m_rosterScroll->setValue(current.row());
            });
    connect(m_rosterScroll, &QScrollBar::valueChanged, this,
            [this](int row) { m_rosterGrid->selectRow(row); });
    connect(m_rosterGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { findCardOfStudent(index.row()); });
    connect(m_locate, &QLineEdit::returnPressed, this, [this] { locateNa(m_locate->text()); });
    connect(m_rosterSearch, &QLineEdit::textEdited, this, &SheetManagerScreen::typedRosterText);
    connect(m_rosterSearch, &QLineEdit::returnPressed, this,
            [this] { searchRoster(m_rosterSearch->text()); });
    connect(m_filter, &BatchFilterPanel::applied, this, &SheetManagerScreen::applyFilter);
    connect(m_filter, &BatchFilterPanel::cleared, this, &SheetManagerScreen::clearFilter);
    connect(m_entry, &ManualEntryPanel::saved, this, [this](const QString& na) {
        // Busy across the reload and reselection, so the row change does not reload the panel over
        // the card just saved.
        m_busy = true;
        (void)reloadBatch();
        selectCard(m_view->findNa(na));
        m_busy = false;
    });
    connect(m_entry, &ManualEntryPanel::bookletLoaded, this, [this](QChar digit) {
        // Only the screen's copy and button change here; the batch is written only when the
        // booklet is stepped.
        m_booklet = digit;
        m_bookletButton->setText(QString(digit));
    });
    connect(m_import, &BatchImportPanel::imported, this, [this] { (void)reloadBatch(); });
    connect(&m_cursor, &SheetCursor::changed, this, [this] {
        // A hidden screen reopens its sheet in abre instead.
        if (isVisible())
            (void)openSheet();
    });
    hide();
}

SheetManagerScreen::~SheetManagerScreen() = default;

void SheetManagerScreen::buildSwitches(QWidget* header)
{
    // The reading checks are the reading module's; they are kept here so that it starts with them.
    const std::pair<const char*, const char*> switches[] = {
        {"repetidos", "ck_repetidos"}, {"caderno", "ck_cadastro"}, {"modelo", "ck_caderno"}};
    for (const auto& [caption, key] : switches) {
        auto* button = toolButton(header, QLatin1String(caption), QLatin1String(key));
        button->setCheckable(true);
        button->setChecked(m_settings.flag(Settings::config(), QLatin1String(key)));
        // The key captures a string literal, so it stays valid for the whole life of the
        // connection.
        connect(button, &QPushButton::toggled, this, [this, key = QLatin1String(key)](bool on) {
            m_settings.setFlag(Settings::config(), key, on);
            // Each write is checked, and a failure is shown while the button keeps its new state.
            if (!m_settings.lastWrite())
                m_notifier.aviso({Notice::Error, m_settings.lastWrite().error(), Notice::ShortRead});
        });
        header->layout()->addWidget(button);
    }
}

void SheetManagerScreen::buildTools(QWidget* tools)
{
    auto* layout = new QGridLayout(tools);
    const QString hint = QStringLiteral("conciliar cadastro lote");
    auto* frgrsl = toolButton(tools, QStringLiteral("FrGrSl"), QStringLiteral("BconciliaFrGrSl"), hint);
    auto* ngi = toolButton(tools, QStringLiteral("ngi"), QStringLiteral("BconciliaNgi"), hint);
    auto* repassa = toolButton(tools, QStringLiteral("repassa"), QStringLiteral("Brepassa"));
    auto* trash =
        toolButton(tools, QStringLiteral("apagar"), QStringLiteral("Bapaga"), QStringLiteral("gamma"));
    auto* zap = toolButton(tools, QStringLiteral("ZAP"), QStringLiteral("Bzap"));
    m_zapField = new QLineEdit(tools);
    m_zapField->setObjectName(QStringLiteral("zapField"));
    m_filterButton = toolButton(tools, QStringLiteral("filtro"), QStringLiteral("Bfiltro"));
    auto* import = toolButton(tools, QStringLiteral("importa"), QStringLiteral("Bimporta"));
    auto* exporta = toolButton(tools, QStringLiteral("exporta"), QStringLiteral("BexportaLoteExcel"));
    auto* big = toolButton(tools, QStringLiteral("tabela"), QStringLiteral("BbigTable"));
    auto* add = toolButton(tools, QStringLiteral("add"), QStringLiteral("Badd"));
    const QList<QWidget*> widgets = {frgrsl,         ngi,    repassa, trash, zap, m_zapField,
                                     m_filterButton, import, exporta, big,   add};
    // Laid out four to a row: m_zapField, the sixth widget, lands at row 1, column 1, and add, the
    // eleventh, at row 2, column 2.
    for (int i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets.at(i), i / 4, i % 4);

    connect(frgrsl, &QPushButton::clicked, this, [this] { conciliate(false); });
    connect(ngi, &QPushButton::clicked, this, [this] { conciliate(true); });
    connect(repassa, &QPushButton::clicked, this, &SheetManagerScreen::repassa);
    connect(trash, &QPushButton::clicked, this, &SheetManagerScreen::apaga);
    connect(zap, &QPushButton::clicked, this, &SheetManagerScreen::zap);
    connect(m_zapField, &QLineEdit::returnPressed, this, &SheetManagerScreen::zapTyped);
    connect(m_filterButton, &QPushButton::clicked, this, [this] { m_filter->abre(); });
    connect(import, &QPushButton::clicked, this, &SheetManagerScreen::openImport);
    connect(exporta, &QPushButton::clicked, this, &SheetManagerScreen::chooseExport);
    connect(big, &QPushButton::clicked, this, &SheetManagerScreen::toggleBigTable);
    connect(add, &QPushButton::clicked, this, &SheetManagerScreen::addStudent);
}

bool SheetManagerScreen::abre(const project::ProjectContext& project, const QString& clientCode)
{
    m_project = project;
    m_clientCode = clientCode;
    // With no points there are no sheet keys, so nothing is opened.
    if (project.points == 0) {
        m_notifier.aviso(
            {Notice::Error, QStringLiteral("Defina gabaritos de folha antes de processar"), Notice::Read});
        return false;
    }
    m_notifier.aviso({Notice::Progress, QStringLiteral("Abre lote de processamento"), Notice::Glance});
    // The batch is opened before the roster, so a bad sheet stops abre with the old roster still
    // in place.
    if (!openSheet())
        return false;

    auto opened =
        roster::RosterOpener(m_installation).abreCadastro(project.rosterTable, roster::OpenMode::Full);
    auto fresh = std::make_unique<roster::RosterView>(m_installation);
    // The model is pointed at the new view's rows before the old view is destroyed, so it never
    // holds rows that no longer exist.
    m_rosterModel->setRows(&fresh->rows(), {});
    m_roster = std::move(fresh);
    // When the roster fails to open, the empty view stays, and the digit count and roster table
    // keep their earlier values.
    if (opened) {
        m_digits = opened.value().digits;
        m_rosterTable = opened.value().table;
        (void)m_roster->abre(opened.value().table, opened.value().columns);
    }
    showRosterRows();
    // The number field takes the roster's digit count, known only now.
    m_entry->setSheet(m_sheet, m_questions, m_digits);
    m_entry->limpa();
    m_notifier.aviso({Notice::Progress, QStringLiteral("ok"), Notice::Moment});
    show();
    raise();
    return true;
}

reading::ModuleStart SheetManagerScreen::readingStart() const
{
    // A snapshot for the reading module, taken from whatever abre and openSheet set last.
    reading::ModuleStart start;
    start.expectedType = m_sheetColumn;
    start.rosterTable = m_rosterTable;
    start.layout = m_layout;
    start.letter = project::sheetLetter(m_sheet);
    start.sheetIndex = m_sheet;
    start.digitCount = m_digits;
    start.questionCount = m_questions;
    start.booklets = m_project.booklets;
    return start;
}

// The batch of the current sheet, opened on the sheet's columns.
bool SheetManagerScreen::openSheet()
{
    project::SheetSet* sheets = m_cursor.sheets();
    // Refused while no sheet set exists or no sheet is chosen.
    if (!sheets || sheets->currentSheet() < 1) {
        m_notifier.aviso({Notice::Error, QStringLiteral("escolha folha"), Notice::ShortRead});
        return false;
    }
    m_sheet = sheets->currentSheet();
    m_layout = batch::projectBatchLayout(m_project, *sheets, m_clientCode);
    auto table = batch::batchTable(m_project.projr);
    // A batch table that cannot be named turns into a failed status and is reported below.
    Status opened = table ? batch::BatchStore(m_installation).abreLote(m_layout, m_sheet)
                          : Status::failure(table.error());
    if (opened) {
        m_batchTable = table.value();
        m_sheetColumn = project::sheetName(m_project.proj, m_sheet);
        opened = m_view->open(m_batchTable, batch::ViewMode::Basico, m_sheetColumn, sheets->currentLetter());
        // A view that fails to open gets a modal warning and a lasting notice, then the generic
        // invalid-batch notice below.
        if (!opened) {
            m_notifier.avisoModal(QStringLiteral("NÃO ATIVA LOTE ") + m_batchTable,
                                  QStringLiteral("atenção"));
            m_notifier.aviso({Notice::Error, QStringLiteral("não abre lote.") + m_sheetColumn, Notice::Stay});
        }
    }
    if (!opened) {
        m_notifier.aviso({Notice::Error, QStringLiteral("lote inválido"), Notice::ShortRead});
        return false;
    }
    m_questions = sheets->readingQuestions();
    m_sheetName->setText(m_sheetColumn);
    // The key is cut to the sheet's question count.
    m_key->setText(sheets->key(m_sheet).left(m_questions));
    m_notifier.aviso({Notice::Progress, QStringLiteral("GABARITO OK.."), Notice::Glance});
    // This still uses the previous roster's digit count; abre sets it again once the roster is
    // open.
    m_entry->setSheet(m_sheet, m_questions, m_digits);
    m_import->setTarget({m_batchTable, m_sheetColumn, m_sheet, m_questions}, m_clientCode.toInt());
    // The filter highlight starts off for each newly opened sheet.
    m_filterButton->setStyleSheet(QString());
    showBatchRows();
    return true;
}

Status SheetManagerScreen::reloadBatch()
{
    Status reloaded = m_view->reload();
    if (!reloaded)
        m_notifier.aviso({Notice::Error, reloaded.error(), Notice::ShortRead});
    // The rows are shown again even after a failed reload.
    showBatchRows();
    return reloaded;
}

void SheetManagerScreen::showBatchRows()
{
    // Each pair maps a view field to the header shown for it; fields not listed are not shown in
    // this grid.
    m_batchModel->setRows(&m_view->rows(), {{QStringLiteral("na"), QStringLiteral("na")},
                                            {QStringLiteral("ngi"), QStringLiteral("ngi")},
                                            {QStringLiteral("tipo"), QStringLiteral("folhas lidas")},
                                            {QStringLiteral("cad"), QStringLiteral("caderno")},
                                            {QStringLiteral("fr"), QStringLiteral("fr")},
                                            {QStringLiteral("gr"), QStringLiteral("gr")},
                                            {QStringLiteral("sl"), QStringLiteral("sl")}});
    // The big table gets every field of the same rows.
    m_bigModel->setRows(&m_view->rows());
    // Measured once the rows are shown: the view's rows change under the model between reloads.
    m_batchGrid->resizeColumnsToContents();
    const int count = m_view->contaLote();
    m_batchCount->setText(QString::number(count));
    const QSignalBlocker blocker(m_batchScroll);
    // With 0 cards the range is 0..0. The blocker keeps a clamped value from firing selectCard.
    m_batchScroll->setRange(0, qMax(0, count - 1));
}

void SheetManagerScreen::showRosterRows()
{
    m_rosterModel->setRows(&m_roster->rows(), {{QStringLiteral("na"), QStringLiteral("na")},
                                               {QStringLiteral("nome"), QStringLiteral("nome")},
                                               {QStringLiteral("ngi"), QStringLiteral("ngi")},
                                               {QStringLiteral("fr"), QStringLiteral("fr")},
                                               {QStringLiteral("gr"), QStringLiteral("gr")},
                                               {QStringLiteral("sl"), QStringLiteral("sl")}});
    m_rosterGrid->resizeColumnsToContents();
    const int count = m_roster->contaCada();
    m_rosterCount->setText(QString::number(count));
    const QSignalBlocker blocker(m_rosterScroll);
    m_rosterScroll->setRange(0, qMax(0, count - 1));
}

void SheetManagerScreen::selectCard(int row)
{
    // Rows outside the batch, including -1 from a failed lookup, are ignored.
    if (row < 0 || row >= m_view->contaLote())
        return;
    m_batchGrid->selectRow(row);
    m_batchGrid->scrollTo(m_batchModel->index(row, 0));
}

int SheetManagerScreen::selectedCard() const
{
    const QModelIndex current = m_batchGrid->currentIndex();
    // The current index may outlive rows removed by a reload or filter, so it is checked against
    // the count.
    return current.isValid() && current.row() < m_view->contaLote() ? current.row() : -1;
}

int SheetManagerScreen::selectedStudent() const
{
    const QModelIndex current = m_rosterGrid->currentIndex();
    return current.isValid() && current.row() < m_roster->contaCada() ? current.row() : -1;
}

batch::EntryCard SheetManagerScreen::cardOfRow(int row) const
{
    const auto text = [this, row](const char* field) {
        return m_view->text(row, QString::fromLatin1(field));
    };
    // The values follow the member order of EntryCard: na, nfi, ngi, fr, gr, sl, cad.
    return {text("na"), text("nfi"), text("ngi"), text("fr"), text("gr"), text("sl"), text("cad")};
}

void SheetManagerScreen::loadSelectedCard()
{
    const int row = selectedCard();
    if (row >= 0)
        m_entry->showCard(cardOfRow(row));
}

bool SheetManagerScreen::needsBatch() const
{
    // Only checks that a batch is open and gives no notice, so tools simply do nothing otherwise.
    return m_view->isOpen();
}

void SheetManagerScreen::conciliate(bool ngiOnly)
{
    if (!needsBatch())
        return;
    // Busy while the batch changes under the grid; the batch is reloaded whatever the outcome.
    m_busy = true;
    Status done =
        batch::conciliaCadastro(m_installation, m_batchTable, m_roster->table(),
                                ngiOnly ? batch::ConciliationKind::Ngi : batch::ConciliationKind::FrGrSl);
    m_busy = false;
    if (!done)
        m_notifier.aviso({Notice::Error, done.error(), Notice::ShortRead});
    (void)reloadBatch();
}

void SheetManagerScreen::repassa()
{
    const int card = selectedCard();
    const int student = selectedStudent();
    // Needs both a selected card and a selected student.
    if (card < 0 || student < 0)
        return;
    batch::Reassignment move;
    move.cardNa = m_view->text(card, u"na");
    move.cardNfi = m_view->text(card, u"nfi");
    move.rosterNa = m_roster->rows().text(student, u"na");
    move.rosterNgi = m_roster->rows().text(student, u"ngi");
    move.digitCount = m_digits;
    auto outcome = batch::repassa(m_installation, m_layout, move);
    if (!outcome) {
        m_notifier.aviso({Notice::Error, outcome.error(), Notice::ShortRead});
        return;
    }
    // Only a moved card reloads the batch and is reselected under the student's number; other
    // outcomes leave the grid as it is.
    if (outcome.value() == batch::RepassaOutcome::Moved) {
        (void)reloadBatch();
        selectCard(m_view->findNa(move.rosterNa));
    }
}

void SheetManagerScreen::apaga()
{
    const int card = selectedCard();
    if (card < 0)
        return;
    auto removed = batch::apagaCartao(m_installation, m_batchTable, m_view->text(card, u"na"),
                                      m_view->text(card, u"nfi"));
    // A false value means nothing was removed, so no reload is needed.
    if (!removed)
        m_notifier.aviso({Notice::Error, removed.error(), Notice::ShortRead});
    else if (removed.value())
        (void)reloadBatch();
}

void SheetManagerScreen::zap()
{
    if (!needsBatch())
        return;
    auto removed = batch::zap(m_installation, m_batchTable);
    if (!removed)
        m_notifier.aviso({Notice::Error, removed.error(), Notice::ShortRead});
    else if (removed.value())
        (void)reloadBatch();
}

void SheetManagerScreen::zapTyped()
{
    const QString typed = m_zapField->text();
    // Cleared before the batch check, so the typed text is dropped even when no batch is open.
    m_zapField->clear();
    if (!needsBatch())
        return;
    auto removed = batch::zapTyped(m_installation, m_batchTable, typed);
    if (!removed)
        m_notifier.aviso({Notice::Error, removed.error(), Notice::ShortRead});
    else if (removed.value())
        (void)reloadBatch();
}

void SheetManagerScreen::applyFilter(const QString& text)
{
    // The expression is parsed against the view's own columns; a parse failure and a rejected
    // filter take the same path.
    auto condition = batch::parseBatchFilter(text, m_view->tableColumns());
    Status filtered = condition ? m_view->setFilter(condition.value()) : Status::failure(condition.error());
    if (!filtered) {
        m_notifier.aviso({Notice::Error, QStringLiteral("filtro erro"), Notice::ShortRead});
        // A bad filter also removes any filter set before.
        clearFilter();
        return;
    }
    m_notifier.aviso({Notice::Done, QStringLiteral("filtrou"), Notice::Moment});
    m_filterButton->setStyleSheet(QStringLiteral("background-color: #ffd84d"));
    showBatchRows();
}

void SheetManagerScreen::clearFilter()
{
    // The highlight goes off even when the view had no filter.
    m_filterButton->setStyleSheet(QString());
    if (!m_view->isFiltered())
        return;
    Status cleared = m_view->clearFilter();
    if (!cleared)
        m_notifier.aviso({Notice::Error, cleared.error(), Notice::ShortRead});
    showBatchRows();
}

bool SheetManagerScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is consumed only on the two search fields; other keys and widgets go to the base
    // filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (watched == m_locate) {
            m_locate->clear();
            return true;
        }
        if (watched == m_rosterSearch) {
            m_rosterSearch->clear();
            (void)m_roster->clearFilters();
            showRosterRows();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetManagerScreen::locateNa(const QString& prefix)
{
    // A prefix with no match gives -1, which selectCard ignores.
    selectCard(m_view->locate(prefix));
}

void SheetManagerScreen::typedRosterText(const QString& text)
{
    // textEdited fires for operator edits only, so text set by code does not move the grid; no
    // match leaves the selection alone.
    const int row = firstRosterMatch(m_roster->rows(), text);
    if (row >= 0)
        m_rosterGrid->selectRow(row);
}

void SheetManagerScreen::searchRoster(const QString& text)
{
    // The view keeps its rows when the search fails and has said why.
    (void)m_roster->filtroLike(text);
    // Shown again even after a failed search, with the rows the view kept.
    showRosterRows();
}

void SheetManagerScreen::findCardOfStudent(int rosterRow)
{
    if (rosterRow < 0 || rosterRow >= m_roster->contaCada())
        return;
    const int card = m_view->findNa(m_roster->rows().text(rosterRow, u"na"));
    if (card < 0) {
        m_entry->limpa();
        m_notifier.aviso({Notice::Error, QStringLiteral("cartão não localizado."), Notice::ShortRead});
        return;
    }
    // Busy so the selection does not start the timer; the card is loaded right away instead.
    m_busy = true;
    selectCard(card);
    m_busy = false;
    loadSelectedCard();
    m_notifier.aviso({Notice::Progress, QStringLiteral("cartão ok."), Notice::Moment});
}

void SheetManagerScreen::addStudent()
{
    const int student = selectedStudent();
    if (student < 0)
        return;
    const MemTable& rows = m_roster->rows();
    // The values follow the member order of EntryStudent: na, ngi, nome, fr, gr, sl.
    m_entry->takeStudent({rows.text(student, u"na"), rows.text(student, u"ngi"), rows.text(student, u"nome"),
                          rows.text(student, u"fr"), rows.text(student, u"gr"), rows.text(student, u"sl")});
}

void SheetManagerScreen::stepBooklet(int delta)
{
    // Kept between '0' and '5': at '5' a step of +1 stays '5' and returns below.
    const QChar digit(char16_t(qBound(int(u'0'), int(m_booklet.unicode()) + delta, int(u'5'))));
    if (digit == m_booklet)
        return;
    m_booklet = digit;
    m_bookletButton->setText(QString(digit));
    m_entry->setBooklet(digit);
    const int card = selectedCard();
    // With no card selected the new digit only goes to the screen and entry panel.
    if (card < 0 || m_sheet < 1)
        return;
    Status posted = batch::setCardBooklet(m_module, m_batchTable, m_view->text(card, u"na"),
                                          m_view->text(card, u"nfi"), m_sheet, digit);
    if (!posted) {
        m_notifier.aviso({Notice::Error, posted.error(), Notice::ShortRead});
        return;
    }
    // The shown cad value is rewritten in place by markPosition instead of reloading the batch, so
    // the selection and scroll position stay.
    m_view->setShownValue(card, u"cad",
                          batch::markPosition(m_view->text(card, u"cad"), u'0', m_sheet, digit));
    m_batchModel->rowsChanged();
    selectCard(card);
    m_notifier.cue(Notice::Tick);
}

void SheetManagerScreen::setMaintenance(bool on)
{
    m_maintenance->setVisible(on);
}

QString SheetManagerScreen::lotPath() const
{
    // Built from the root folder, the client code and the batch table name.
    return rootFolder() + batch::lotFileName(m_clientCode, m_batchTable);
}

void SheetManagerScreen::salvaLote()
{
    if (!needsBatch())
        return;
    Status saved = batch::salvaLote(m_module, m_batchTable, lotPath());
    if (!saved) {
        m_notifier.aviso({Notice::Error, saved.error(), Notice::ShortRead});
        return;
    }
    m_notifier.aviso({Notice::Done, QStringLiteral("lote salvo"), Notice::Glance});
}

void SheetManagerScreen::leiaLote(const QString& path)
{
    if (!needsBatch())
        return;
    // The batch is reloaded even after a failed read, since part of it may already be written.
    Status loaded = batch::leiaLote(m_installation, m_batchTable, path);
    if (!loaded)
        m_notifier.aviso({Notice::Error, loaded.error(), Notice::ShortRead});
    (void)reloadBatch();
}

void SheetManagerScreen::toggleBigTable()
{
    m_bigTable->setVisible(!m_bigTable->isVisible());
}

void SheetManagerScreen::openImport()
{
    m_import->setVisible(!m_import->isVisible());
}

void SheetManagerScreen::chooseExport()
{
    if (!needsBatch())
        return;
    // The dialog starts at the last export folder, with the sheet name as the file name.
    const QString folder = m_settings.text(Settings::general(), QStringLiteral("folderexpEx"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("exporta"),
                                                      folder + u'/' + m_sheetColumn + QStringLiteral(".xlsx"),
                                                      QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    exportBatch(path);
}

void SheetManagerScreen::exportBatch(const QString& path)
{
    QStringList columns;
    // Exports the view's current fields under its current filter.
    for (const FieldDef& field : m_view->rows().fields())
        columns.append(field.name);
    Status written = batch::exportaLote(m_module, m_batchTable, columns, path, m_view->filter());
    if (!written) {
        m_notifier.aviso({Notice::Error, written.error(), Notice::ShortRead});
        return;
    }
    // The folder is remembered only after a successful export.
    m_settings.setText(Settings::general(), QStringLiteral("folderexpEx"), QFileInfo(path).absolutePath());
    m_notifier.aviso(
        {Notice::Done, QStringLiteral("exportou ") + QFileInfo(path).fileName(), Notice::Glance});
}

} // namespace corvela
