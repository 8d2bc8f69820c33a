/*
 * Runs the allocation screen. It lists the sheets and the sectors, keeps the current sheet's
 * allocation in m_allocation and gives the canvas a pointer to it, then turns the canvas's hover
 * and change signals into the question label and the Grava button. A sheet is chosen through the
 * shared SheetCursor, whose changed signal reaches showSheet only while m_open is set. grava,
 * limpaTudo and reconstruir write through the sheet set, the rule store and the catalogue, and
 * m_stored records that a write happened, so fecha saves the sheet table once on closing.
 */
#include "gui/rules/AllocationScreen.h"

#include "core/common/WinColour.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/Notifier.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetSet.h"
#include "core/project/SheetTable.h"
#include "core/rules/Allocation.h"
#include "core/rules/AllocationPaint.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleStore.h"
#include "core/subjects/SubjectCatalogue.h"
#include "gui/project/SheetCursor.h"
#include "gui/rules/AllocationCanvas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace corvela {

namespace {

// Settings key for the auto-rebuild checkbox: abre reads it and autoRuleToggled writes it.
const QString AutoRuleKey = QStringLiteral("RegraAuto");

// Text drawn on a swatch of `background`, black or white, whichever reads better.
QColor legibleOn(const QColor& background)
{
    // Lightness above 127 gives black text: a swatch of lightness 200 gets black and one of 100
    // gets white.
    return background.lightness() > 127 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

AllocationScreen::AllocationScreen(project::SheetSet& sheets, SheetCursor& cursor,
                                   subjects::SubjectCatalogue& catalogue, rules::RuleStore& rules,
                                   data::DataModule& module, Settings& settings, Notifier& notifier,
                                   QWidget* parent)
    : QWidget(parent), m_sheets(sheets), m_cursor(cursor), m_catalogue(catalogue), m_rules(rules),
      m_module(module), m_settings(settings), m_notifier(notifier),
      m_allocation(rules::allocationTableLayout()), m_sheetList(new QListWidget(this)),
      m_sectorList(new QListWidget(this)), m_paintLabel(new QLabel(this)),
      m_clearPaint(new QPushButton(QStringLiteral("Limpa"), this)), m_canvas(new AllocationCanvas(this)),
      m_lock(new QCheckBox(QStringLiteral("trava"), this)), m_question(new QLabel(this)),
      m_grava(new QPushButton(QStringLiteral("Grava"), this)),
      m_clearAll(new QPushButton(QStringLiteral("limpa tudo"), this)),
      m_rebuild(new QPushButton(QStringLiteral("recontruir regra"), this)),
      m_autoRule(new QCheckBox(QStringLiteral("Construir Regras Auto"), this)),
      m_essay(new QCheckBox(QStringLiteral("Redação"), this)),
      m_advanced(new QPushButton(QStringLiteral("avançado"), this)),
      m_close(new QPushButton(QStringLiteral("Fecha"), this))
{
    setObjectName(QStringLiteral("Setorizacao"));
    setAutoFillBackground(true);
    // The canvas holds a pointer to this member. Each later reassignment of m_allocation is
    // followed by setAllocation again, which clears the blanked cells and repaints.
    m_canvas->setAllocation(&m_allocation);
    m_paintLabel->setAutoFillBackground(true);
    m_paintLabel->setMinimumWidth(120);
    m_sheetList->setMaximumWidth(160);
    m_sectorList->setMaximumWidth(200);

    auto* lists = new QVBoxLayout;
    lists->addWidget(m_sheetList, 1);
    lists->addWidget(m_sectorList, 3);
    lists->addWidget(m_paintLabel);
    lists->addWidget(m_clearPaint);

    auto* actions = new QVBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_lock, m_question, m_grava, m_clearAll, m_rebuild,
                                                           m_autoRule, m_essay, m_advanced})
        actions->addWidget(widget);
    actions->addStretch(1);
    actions->addWidget(m_close);

    auto* layout = new QGridLayout(this);
    layout->addLayout(lists, 0, 0);
    layout->addWidget(m_canvas, 0, 1);
    layout->addLayout(actions, 0, 2);
    layout->setColumnStretch(1, 1);

    // List rows are 0-based and the cursor's sheets are 1-based; chooseSheet adds one.
    connect(m_sheetList, &QListWidget::currentRowChanged, this, &AllocationScreen::chooseSheet);
    connect(&m_cursor, &SheetCursor::changed, this, &AllocationScreen::follow);
    connect(m_sectorList, &QListWidget::currentRowChanged, this, &AllocationScreen::chooseSector);
    // Deselecting emits currentRowChanged with -1, which chooseSector ignores, so the empty paint
    // set next stays in place.
    connect(m_clearPaint, &QPushButton::clicked, this, [this] {
        m_sectorList->setCurrentRow(-1);
        m_canvas->setPaint(rules::emptyPaint());
        setPaintLabel();
    });
    connect(m_lock, &QCheckBox::toggled, m_canvas, &AllocationCanvas::setLocked);
    connect(m_canvas, &AllocationCanvas::hovered, this, &AllocationScreen::hover);
    // Any painted cell enables Grava; showSheet and limpaTudo turn it off again.
    connect(m_canvas, &AllocationCanvas::changed, m_grava, [this] { m_grava->setEnabled(true); });
    connect(m_grava, &QPushButton::clicked, this, &AllocationScreen::grava);
    connect(m_clearAll, &QPushButton::clicked, this, &AllocationScreen::limpaTudo);
    connect(m_rebuild, &QPushButton::clicked, this, &AllocationScreen::reconstruir);
    connect(m_autoRule, &QCheckBox::toggled, this, &AllocationScreen::autoRuleToggled);
    connect(m_advanced, &QPushButton::clicked, this, &AllocationScreen::advancedRequested);
    connect(m_close, &QPushButton::clicked, this, &AllocationScreen::fecha);

    // Grava starts disabled because no strokes are pending yet.
    m_grava->setEnabled(false);
    setPaintLabel();
}

void AllocationScreen::abre(const project::ProjectContext& project)
{
    m_project = project;
    m_open = true;
    // Each opening starts with nothing stored, so fecha saves only what this session wrote.
    m_stored = false;
    // The lock starts off, so no stroke paints until the operator turns it on.
    m_lock->setChecked(false);
    m_essay->setChecked(project.essay);
    m_essay->setVisible(project.essay);
    {
        // The blocker stops the restored setting from being written straight back through
        // autoRuleToggled.
        const QSignalBlocker blocker(m_autoRule);
        m_autoRule->setChecked(m_settings.flag(Settings::config(), AutoRuleKey));
    }
    // The sheet list is filled before showSheet, which selects the current sheet's row in it.
    listSheets();
    listSectors();
    showSheet();
    show();
}

void AllocationScreen::fecha()
{
    // gravaFolhas runs only after grava or limpaTudo marked something as stored.
    if (m_stored)
        m_sheets.gravaFolhas();
    m_stored = false;
    m_open = false;
    hide();
    emit closed();
}

void AllocationScreen::listSheets()
{
    // Blocked so that refilling the list does not call chooseSheet and move the cursor.
    const QSignalBlocker blocker(m_sheetList);
    m_sheetList->clear();
    // The table row for sheet n is n-1; its letter comes from sheetLetter(n).
    for (int sheet = 1; sheet <= m_sheets.sheetCount(); ++sheet)
        m_sheetList->addItem(project::sheetLetter(sheet) + QStringLiteral("  ") +
                             m_sheets.table().text(sheet - 1, project::sheet_field::name));
}

void AllocationScreen::listSectors()
{
    auto sectors = m_catalogue.abreMateria(subjects::SubjectCatalogue::Listing::Sectors);
    // A failed listing leaves m_sectors empty.
    m_sectors = sectors ? sectors.value() : QList<subjects::SubjectRow>();
    // The blocker lasts to the end of the method, so the selection restored below does not call
    // chooseSector and the current paint is kept unchanged.
    const QSignalBlocker blocker(m_sectorList);
    m_sectorList->clear();
    for (const subjects::SubjectRow& sector : m_sectors) {
        auto* item = new QListWidgetItem(sector.codS + QStringLiteral("  ") + sector.nomecurto, m_sectorList);
        const QColor colour = win_colour::toColor(sector.cor);
        item->setBackground(colour);
        item->setForeground(legibleOn(colour));
    }
    // A rebuilt list still holds the sector being painted with; it stays chosen.
    for (int row = 0; row < m_sectors.size(); ++row)
        if (!m_canvas->paint().code.isEmpty() && m_sectors.at(row).codS == m_canvas->paint().code)
            m_sectorList->setCurrentRow(row);
}

void AllocationScreen::chooseSheet(int row)
{
    // A row of -1 comes from an emptied or deselected list and chooses nothing.
    if (row >= 0)
        m_cursor.choose(row + 1);
}

void AllocationScreen::follow()
{
    // While the screen is closed, cursor changes are ignored; abre calls showSheet itself.
    if (m_open)
        showSheet();
}

void AllocationScreen::showSheet()
{
    // A current sheet number below 1 is shown as sheet 1.
    const int sheet = std::max(1, m_sheets.currentSheet());
    m_letter = project::sheetLetter(sheet);
    {
        // Blocked so that selecting the row does not go back through chooseSheet to the cursor.
        const QSignalBlocker blocker(m_sheetList);
        m_sheetList->setCurrentRow(sheet - 1);
    }
    auto loaded = rules::carregaAloca(m_sheets, rules::AllocationPurpose::Load, m_letter);
    if (!loaded)
        m_notifier.aviso({Notice::Error, loaded.error(), Notice::ShortRead});
    // After a failed load, whose error was just shown, an empty table with the allocation layout
    // takes its place, so the canvas always has a table to draw.
    m_allocation = loaded ? std::move(loaded).value() : rules::allocationTableLayout();
    // Reattaching clears the blanked cells; this is why blanks last only until the sheet is shown
    // again.
    m_canvas->setAllocation(&m_allocation);
    m_grava->setEnabled(false);
}

void AllocationScreen::chooseSector(int row)
{
    // Rows outside the sector list, including -1 from a cleared selection, leave the paint as it
    // is.
    if (row < 0 || row >= m_sectors.size())
        return;
    const subjects::SubjectRow& sector = m_sectors.at(row);
    // The paint takes the sector's nomecurto, codS, vs and cor in that order.
    m_canvas->setPaint(rules::SectorPaint{sector.nomecurto, sector.codS, sector.vs, sector.cor});
    setPaintLabel();
}

void AllocationScreen::setPaintLabel()
{
    const rules::SectorPaint& paint = m_canvas->paint();
    const QColor colour = win_colour::toColor(paint.colour);
    QPalette palette = m_paintLabel->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, legibleOn(colour));
    m_paintLabel->setPalette(palette);
    // With no sector code, the label text is blank over the paint's colour.
    m_paintLabel->setText(paint.code.isEmpty() ? QString() : paint.code + QStringLiteral("  ") + paint.name);
}

void AllocationScreen::hover(int question)
{
    // Question 0 means the pointer is off the grid and empties the label.
    m_question->setText(question > 0 ? QStringLiteral("questão ") + QString::number(question) : QString());
}

void AllocationScreen::grava()
{
    // Nothing is written unless verificaConexao accepts the connection.
    if (!m_module.verificaConexao(QStringLiteral("Dados")))
        return;
    // The table is written under the current sheet's letter; m_stored then makes fecha save the
    // sheet table.
    rules::gravaAloca(m_sheets, m_letter, m_allocation);
    m_stored = true;
    // With auto rules on, the rule sheet is rebuilt right after each store.
    if (m_autoRule->isChecked())
        reconstruir();
    // Reloading shows the stored allocation and disables Grava again.
    showSheet();
}

void AllocationScreen::limpaTudo()
{
    // A false result leaves the canvas and its table untouched.
    auto cleared = rules::limpaTudo(m_sheets, m_letter, m_notifier);
    if (!cleared)
        return;
    m_allocation = std::move(*cleared);
    m_canvas->setAllocation(&m_allocation);
    // This counts as a store, so closing saves the sheet table.
    m_stored = true;
    m_grava->setEnabled(false);
}

void AllocationScreen::reconstruir()
{
    auto subjects = m_catalogue.fullTable();
    if (!subjects)
        return;
    // The essay option applies only to an essay project with the box ticked; for any other project
    // the box stays hidden.
    const bool essay = m_project.essay && m_essay->isChecked();
    // After a successful rebuild, the sector list is refilled from the catalogue and the paint's
    // sector stays chosen.
    if (m_rules.bmakeRegra(m_project.projr, m_sheets, subjects.value(), essay, true, m_project.folder))
        listSectors();
}

void AllocationScreen::autoRuleToggled(bool on)
{
    // The flag is kept in the configuration settings, so the next abre restores it.
    m_settings.setFlag(Settings::config(), AutoRuleKey, on);
}

} // namespace corvela
