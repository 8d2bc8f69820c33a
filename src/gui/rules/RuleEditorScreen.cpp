/*
 * Edits a working copy of a project's rule sheet in a grid. m_copy holds the data and
 * RuleGridModel presents it; edits from the members line, the interval box, the item painter and
 * the colour chooser go through the model's setData or appendRow, and the model's changed signal
 * enables Grava. Loading from the store, a rule file, a Kelum import or a model replaces m_copy
 * and then calls reload, which reorders the rows, closes the painter and moves to the first row.
 * Nothing reaches the store until grava, and fecha offers to save pending changes first.
 */
#include "gui/rules/RuleEditorScreen.h"

#include "core/common/WinColour.h"
#include "core/notify/Notifier.h"
#include "core/project/SheetSet.h"
#include "core/rules/EssaySwitch.h"
#include "core/rules/ItemPainterCells.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleFiles.h"
#include "core/rules/RuleInterval.h"
#include "core/rules/RulePoints.h"
#include "core/rules/RuleSheet.h"
#include "core/rules/RuleStore.h"
#include "gui/rules/IntervalBox.h"
#include "gui/rules/ItemPainter.h"
#include "gui/rules/NotePanel.h"
#include "gui/rules/RuleGridDelegate.h"
#include "gui/rules/RuleGridModel.h"
#include "gui/widgets/ColourChooser.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace corvela {

namespace rule_field = rules::rule_field;

namespace {

// Number of rows that insere10 appends.
constexpr int InsertedRows = 10;
// The order values of the inserted rows step by this amount: 20, 40, up to 200.
constexpr int InsertedOrderStep = 20;

// Gets a path for each file action from the standard Qt dialogs; an empty string means the dialog
// was cancelled. Save proposes the folder followed by the name, and the open actions start in the
// folder.
QString defaultChooser(QWidget* parent, RuleEditorScreen::FileAction action, const QString& folder,
                       const QString& name)
{
    switch (action) {
    case RuleEditorScreen::FileAction::Save:
        return QFileDialog::getSaveFileName(parent, QStringLiteral("salva"), folder + name,
                                            QStringLiteral("regra (*.regra)"));
    case RuleEditorScreen::FileAction::Open:
        return QFileDialog::getOpenFileName(parent, QStringLiteral("abre"), folder,
                                            QStringLiteral("regra (*.regra)"));
    case RuleEditorScreen::FileAction::ImportKelum:
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Importa Kelum"), folder,
                                            QStringLiteral("regra (*.regraKelum)"));
    }
    // Reached only for values outside the enum; the empty path is treated as a cancel.
    return {};
}

// Copies every field of one row in field order, ready for appendRow.
QVariantList rowValues(const MemTable& table, int row)
{
    QVariantList values;
    for (int field = 0; field < table.fieldCount(); ++field)
        values.append(table.value(row, field));
    return values;
}

} // namespace

RuleEditorScreen::RuleEditorScreen(rules::RuleStore& store, project::SheetSet& sheets, Notifier& notifier,
                                   QWidget* parent)
    : QWidget(parent), m_store(store), m_sheets(sheets), m_notifier(notifier),
      m_copy(rules::ruleTableLayout()), m_grid(new QTableView(this)), m_model(new RuleGridModel(this)),
      m_members(new QLineEdit(this)), m_points(new QLineEdit(this)), m_interval(new IntervalBox(this)),
      m_painter(new ItemPainter(this)),
      m_note(new NotePanel(QStringLiteral("GABARITOS - use copiar e colar         "), this)),
      m_chooser(new ColourChooser(this)), m_grava(new QPushButton(QStringLiteral("Grava"), this)),
      m_calcula(new QPushButton(QStringLiteral("calcula ptos"), this)),
      m_insere(new QPushButton(QStringLiteral("insere10"), this)),
      m_redacao(new QPushButton(QStringLiteral("Redação"), this)),
      m_pinta(new QPushButton(QStringLiteral("pinta"), this)),
      m_salva(new QPushButton(QStringLiteral("salva"), this)),
      m_abre(new QPushButton(QStringLiteral("abre"), this)),
      m_kelum(new QPushButton(QStringLiteral("Importa Kelum"), this)),
      m_enem(new QPushButton(QStringLiteral("enem"), this)),
      m_exemplo(new QPushButton(QStringLiteral("exemplo"), this)),
      m_basico(new QPushButton(QStringLiteral("básico"), this)),
      m_close(new QPushButton(QStringLiteral("Fecha"), this))
{
    setObjectName(QStringLiteral("Regra"));
    setAutoFillBackground(true);
    // salva, abreArquivo and importaKelum all get their path through m_chooseFile.
    m_chooseFile = [this](FileAction action, const QString& folder, const QString& name) {
        return defaultChooser(this, action, folder, name);
    };

    // The model points at m_copy, so reassigning m_copy shows up after refresh.
    m_model->setTable(&m_copy);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new RuleGridDelegate(m_grid));
    // Single whole-row selection keeps the current index meaning one rule.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(RuleGridModel::Swatch, 24);
    m_grid->setColumnWidth(RuleGridModel::Order, 50);
    m_grid->setColumnWidth(RuleGridModel::Level, 30);
    m_grid->setColumnWidth(RuleGridModel::Code, 60);
    m_grid->setColumnWidth(RuleGridModel::Name, 150);
    m_grid->setColumnWidth(RuleGridModel::Members, 250);
    // Installed after the delegate's, so the editor's own keys are seen first.
    m_grid->installEventFilter(this);
    // The viewport filter catches right clicks on cells, which open the painter.
    m_grid->viewport()->installEventFilter(this);
    // Points change only through calcula, abre or grava.
    m_points->setReadOnly(true);
    m_points->setMaximumWidth(80);
    m_grava->setEnabled(false);
    m_painter->hide();

    auto* tools = new QVBoxLayout;
    auto* points = new QHBoxLayout;
    points->addWidget(new QLabel(QStringLiteral("pontos"), this));
    points->addWidget(m_points);
    points->addWidget(m_calcula);
    tools->addLayout(points);
    for (QWidget* button : {m_grava, m_insere, m_redacao, m_pinta, m_salva, m_abre, m_kelum})
        tools->addWidget(button);
    auto* models = new QHBoxLayout;
    for (QWidget* button : {m_enem, m_exemplo, m_basico})
        models->addWidget(button);
    tools->addLayout(models);
    tools->addWidget(m_chooser);
    tools->addWidget(m_interval);
    tools->addStretch();
    tools->addWidget(m_close);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_grid, 0, 0);
    layout->addWidget(m_members, 1, 0);
    layout->addWidget(m_painter, 2, 0);
    layout->addWidget(m_note, 3, 0);
    layout->addLayout(tools, 0, 1, 4, 1);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);

    connect(m_model, &RuleGridModel::changed, this, &RuleEditorScreen::markChanged);
    connect(m_model, &RuleGridModel::refused, this,
            [this](const Notice& notice) { m_notifier.aviso(notice); });
    // Any data change syncs the members line and the colour chooser with the current row again.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &RuleEditorScreen::showCurrent);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RuleEditorScreen::showCurrent);
    connect(m_members, &QLineEdit::returnPressed, this, &RuleEditorScreen::writeMembers);
    connect(m_interval, &IntervalBox::entered, this, &RuleEditorScreen::intervalEntered);
    // Page keys in the interval box move the grid's current row; moveTo ignores steps past either
    // end.
    connect(m_interval, &IntervalBox::stepped, this, [this](int rows) { moveTo(currentRow() + rows); });
    // Escape in the box gives focus back to the grid.
    connect(m_interval, &IntervalBox::closed, this, [this] { m_grid->setFocus(); });
    connect(m_painter, &ItemPainter::saved, this, &RuleEditorScreen::painted);
    connect(m_chooser, &ColourChooser::colourChosen, this, &RuleEditorScreen::setColour);
    connect(m_grava, &QPushButton::clicked, this, &RuleEditorScreen::grava);
    connect(m_calcula, &QPushButton::clicked, this, &RuleEditorScreen::calcula);
    connect(m_insere, &QPushButton::clicked, this, &RuleEditorScreen::insere10);
    connect(m_redacao, &QPushButton::clicked, this, &RuleEditorScreen::redacao);
    connect(m_pinta, &QPushButton::clicked, this, &RuleEditorScreen::pinta);
    connect(m_salva, &QPushButton::clicked, this, &RuleEditorScreen::salva);
    connect(m_abre, &QPushButton::clicked, this, &RuleEditorScreen::abreArquivo);
    connect(m_kelum, &QPushButton::clicked, this, &RuleEditorScreen::importaKelum);
    connect(m_enem, &QPushButton::clicked, this, [this] { modelo(rules::RuleModel::Enem); });
    connect(m_exemplo, &QPushButton::clicked, this, [this] { modelo(rules::RuleModel::Exemplo); });
    connect(m_basico, &QPushButton::clicked, this, [this] { modelo(rules::RuleModel::Basico); });
    connect(m_close, &QPushButton::clicked, this, &RuleEditorScreen::fecha);
}

QPushButton* RuleEditorScreen::modelButton(rules::RuleModel model) const
{
    switch (model) {
    case rules::RuleModel::Basico:
        return m_basico;
    case rules::RuleModel::Enem:
        return m_enem;
    case rules::RuleModel::Exemplo:
        return m_exemplo;
    }
    return nullptr;
}

void RuleEditorScreen::abre(const QString& projectName, const QString& reference, int points,
                            const QString& clientCode)
{
    // If the store cannot open the reference, the screen stays as it was and is not shown.
    auto stored = m_store.abreRegra(reference);
    if (!stored)
        return;
    m_projectName = projectName;
    m_reference = reference;
    m_clientCode = clientCode;
    m_copy = stored->rules;
    m_points->setText(QString::number(points));
    // A row copied from earlier rules cannot be pasted into these.
    m_clipboard.reset();
    reload(true);
    // Freshly loaded rules count as unchanged, so Grava starts off.
    m_changed = false;
    m_grava->setEnabled(false);
    show();
    m_grid->setFocus();
}

void RuleEditorScreen::fecha()
{
    // Pending changes prompt once; declining drops them, because the next abre replaces m_copy.
    if (m_changed && m_notifier.pergunta(QStringLiteral("Salvar alterações?")))
        grava();
    m_changed = false;
    m_grava->setEnabled(false);
    // Helper panels are hidden so they do not show again at the next opening.
    m_interval->hide();
    m_painter->hide();
    m_note->hide();
    hide();
    emit closed();
}

int RuleEditorScreen::currentRow() const
{
    const int row = m_grid->currentIndex().row();
    // No current index (row -1), or one past the table's last row, gives -1.
    return row < m_copy.rowCount() ? row : -1;
}

void RuleEditorScreen::moveTo(int row)
{
    if (row < 0 || row >= m_copy.rowCount())
        return;
    // The column is kept while moving between rows; with no current index, column 0 is used.
    const int column = std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void RuleEditorScreen::showCurrent()
{
    const int row = currentRow();
    // With no row, the members line is emptied and the chooser keeps its last colour.
    m_members->setText(row < 0 ? QString() : m_copy.text(row, rule_field::members));
    if (row >= 0)
        m_chooser->setColour(m_copy.integer(row, rule_field::colour));
}

void RuleEditorScreen::markChanged()
{
    m_changed = true;
    m_grava->setEnabled(true);
}

void RuleEditorScreen::reload(bool order)
{
    // redacao reloads without ordering; every other caller orders first.
    if (order)
        rules::orderRules(m_copy);
    // Row numbers held for the painter no longer mean the same rows.
    m_painter->hide();
    m_paintedRow = -1;
    m_model->refresh();
    // On an empty table moveTo does nothing, and showCurrent then empties the members line.
    moveTo(0);
    showCurrent();
}

bool RuleEditorScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys that gridKey does not claim return false and reach the grid as usual.
        return gridKey(key->key(), key->modifiers());
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only right clicks are caught; left clicks select and edit as usual.
        if (mouse->button() != Qt::RightButton)
            return false;
        const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
        if (index.isValid())
            m_grid->setCurrentIndex(index);
        // A right click outside any cell still opens the painter for the row that is already
        // current.
        pinta();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool RuleEditorScreen::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers & Qt::ControlModifier;
    // Control+C copies the row, Control+V pastes it and Control+Delete deletes it; F1 opens the
    // interval box with or without Control. Returning true consumes the key.
    if (control && key == Qt::Key_C)
        copyRow();
    else if (control && key == Qt::Key_V)
        pasteRow();
    else if (control && key == Qt::Key_Delete)
        deleteRow();
    else if (key == Qt::Key_F1)
        openInterval();
    else
        return false;
    return true;
}

void RuleEditorScreen::copyRow()
{
    const int row = currentRow();
    // The clipboard holds values, not a row number, so it survives deletions and reordering.
    if (row >= 0)
        m_clipboard = rowValues(m_copy, row);
}

void RuleEditorScreen::pasteRow()
{
    if (m_clipboard)
        moveTo(m_model->appendRow(*m_clipboard));
}

void RuleEditorScreen::deleteRow()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The painter closes when its own row is deleted, so a later save cannot land on the row that
    // moves into that index.
    if (row == m_paintedRow) {
        m_painter->hide();
        m_paintedRow = -1;
    }
    m_model->removeRows(row, 1);
    showCurrent();
}

void RuleEditorScreen::openInterval()
{
    const int row = currentRow();
    // The interval box opens only on rows whose level is a leaf level.
    if (row >= 0 && rules::isLeafLevel(m_copy.text(row, rule_field::level)))
        m_interval->open();
}

void RuleEditorScreen::intervalEntered(const QString& text)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const rules::Interval interval = rules::gerarIntervalo(text);
    // A faulty interval is reported and the row is left unchanged.
    if (interval.fault != rules::IntervalFault::None) {
        rules::notifyIntervalFault(interval.fault, m_notifier);
        return;
    }
    m_model->setData(m_model->index(row, RuleGridModel::Members), interval.members);
    // After each interval the next row becomes current, so leaves can be filled one after another;
    // at the last row, moveTo stays put.
    moveTo(row + 1);
}

void RuleEditorScreen::pinta()
{
    const int row = currentRow();
    if (row < 0)
        return;
    QList<int> questionCounts;
    // One question count per sheet: index 0 holds sheet 1.
    for (int sheet = 1; sheet <= m_sheets.sheetCount(); ++sheet)
        questionCounts.append(m_sheets.questionCount(sheet));
    const rules::PainterCells cells = rules::painterCells(m_copy, row, questionCounts);
    if (cells.fault != rules::PainterFault::None) {
        rules::notifyPainterFault(cells.fault, m_notifier);
        return;
    }
    // The row is remembered so the painter's members go back to it even if the grid's current row
    // moves meanwhile.
    m_paintedRow = row;
    m_painter->setItems(cells.cells, win_colour::toColor(m_copy.integer(row, rule_field::colour)));
    m_painter->show();
    m_painter->setFocus();
}

void RuleEditorScreen::painted(const QString& members)
{
    // The bounds check covers rows removed while the painter was open.
    if (m_paintedRow >= 0 && m_paintedRow < m_copy.rowCount())
        m_model->setData(m_model->index(m_paintedRow, RuleGridModel::Members), members);
}

void RuleEditorScreen::setColour(int stored)
{
    const int row = currentRow();
    // The chosen colour is stored into the row through the swatch column.
    if (row >= 0)
        m_model->setData(m_model->index(row, RuleGridModel::Swatch), stored);
}

void RuleEditorScreen::writeMembers()
{
    const int row = currentRow();
    if (row >= 0)
        m_model->setData(m_model->index(row, RuleGridModel::Members), m_members->text());
}

void RuleEditorScreen::insere10()
{
    // Field positions are looked up from the table, so the new rows match its layout.
    const int order = m_copy.fieldIndex(rule_field::order);
    const int unused = m_copy.fieldIndex(rule_field::unused);
    for (int n = 1; n <= InsertedRows; ++n) {
        // Fields other than order and unused start as null QVariants.
        QVariantList values(m_copy.fieldCount());
        values[order] = n * InsertedOrderStep;
        values[unused] = false;
        m_model->appendRow(values);
    }
}

void RuleEditorScreen::redacao()
{
    // When redacao reports false, nothing is reloaded or marked as changed.
    if (!rules::redacao(m_copy, m_notifier))
        return;
    // Reloaded without ordering, so the rows keep their positions.
    reload(false);
    markChanged();
}

void RuleEditorScreen::calcula()
{
    // Points are worked out from the working copy only; nothing is stored.
    const int points = rules::calculaPontos(m_copy);
    m_points->setText(QString::number(points));
    m_notifier.aviso({Notice::Done, rules::pointsNotice(points), Notice::ShortRead});
}

void RuleEditorScreen::grava()
{
    // gravaEditor gives the stored points, or nothing if storing failed; on failure the changes
    // stay pending and Grava stays on.
    const std::optional<int> points = m_store.gravaEditor(m_reference, m_projectName, m_copy);
    if (!points)
        return;
    m_points->setText(QString::number(*points));
    // Rows with bad levels were dropped: show what was stored, in its order.
    reload(true);
    m_changed = false;
    m_grava->setEnabled(false);
    // Listeners receive the points just stored.
    emit saved(*points);
}

void RuleEditorScreen::salva()
{
    // Each file action first resolves the client's rule folder; a failure is reported and no
    // dialog opens.
    auto folder = rules::ruleFolder(m_clientCode);
    if (!folder) {
        m_notifier.aviso({Notice::Error, folder.error(), Notice::ShortRead});
        return;
    }
    const QString path = m_chooseFile(FileAction::Save, folder.value(),
                                      rules::proposedRuleFileName(m_reference, QDate::currentDate()));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Writing a file does not count as storing: m_changed and Grava stay as they were.
    const Status written = rules::saveRuleFile(m_copy, path);
    if (!written)
        m_notifier.aviso({Notice::Error, written.error(), Notice::ShortRead});
}

void RuleEditorScreen::abreArquivo()
{
    auto folder = rules::ruleFolder(m_clientCode);
    if (!folder) {
        m_notifier.aviso({Notice::Error, folder.error(), Notice::ShortRead});
        return;
    }
    const QString path = m_chooseFile(FileAction::Open, folder.value(), {});
    if (path.isEmpty())
        return;
    auto loaded = rules::loadRuleFile(path);
    if (!loaded) {
        m_notifier.aviso({Notice::Error, loaded.error(), Notice::ShortRead});
        return;
    }
    // A loaded file replaces the whole working copy and counts as a change still to be stored.
    m_copy = std::move(loaded).value();
    reload(true);
    markChanged();
    updated(path);
}

void RuleEditorScreen::importaKelum()
{
    auto folder = rules::ruleFolder(m_clientCode);
    if (!folder) {
        m_notifier.aviso({Notice::Error, folder.error(), Notice::ShortRead});
        return;
    }
    const QString path = m_chooseFile(FileAction::ImportKelum, folder.value(), {});
    if (path.isEmpty())
        return;
    auto imported = rules::importKelum(path);
    if (!imported) {
        m_notifier.aviso({Notice::Error, imported.error(), Notice::ShortRead});
        return;
    }
    // The import's keys go to the note panel for copying before its rules replace the working
    // copy.
    m_note->showLines(imported.value().keys);
    m_copy = std::move(imported.value().rules);
    reload(true);
    markChanged();
    updated(path);
}

void RuleEditorScreen::modelo(rules::RuleModel model)
{
    // When loadModel reports false, the grid is not reloaded or marked as changed.
    if (!rules::loadModel(m_copy, model, m_notifier))
        return;
    reload(true);
    markChanged();
}

void RuleEditorScreen::updated(const QString& path)
{
    // Only the file name is reported, not its folder.
    m_notifier.aviso(
        {Notice::Note, QStringLiteral("atualizou:") + QFileInfo(path).fileName(), Notice::ShortRead});
}

} // namespace corvela
