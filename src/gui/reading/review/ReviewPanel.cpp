/*
 * Builds and drives the review of one read sheet. The constructor lays out the widgets and wires
 * their signals. showSheet points every part at one sheet and template, and the private slots send
 * the operator's actions through the reading functions and then redraw. The sheet is held by
 * pointer and edited in place, so showErrors rebuilds the error table, text and indicators from it
 * after every change. Grid selections reach the close-up through a 250 ms single-shot timer, while
 * showQuestion skips the wait. Saving and the chosen number leave the panel as signals.
 */
#include "gui/reading/review/ReviewPanel.h"

#include "core/notify/Notifier.h"
#include "core/reading/pipeline/SheetReader.h"
#include "core/reading/review/ErrorText.h"
#include "core/reading/review/QuestionReview.h"
#include "core/templates/ReadingTemplate.h"
#include "gui/reading/review/CloseUpView.h"
#include "gui/reading/review/NameSearchPanel.h"
#include "gui/reading/review/QuestionGrid.h"
#include "gui/reading/review/SheetPicture.h"
#include "gui/reading/review/SheetViewer.h"
#include "gui/reading/review/ZoomView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace corvela {

namespace {

// The style of a lit indicator or error LED; an unlit label gets an empty style sheet and so its
// default look.
const QString kLit = QStringLiteral("background-color: rgb(255, 80, 80)");

// The check indicators: object name and caption, in the order of the error text.
const QList<std::pair<QString, QString>>& indicatorNames()
{
    // Built once. Its order must match the flags in showErrors, which are matched to these names
    // by index, not by name.
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("LedImagem"), QStringLiteral("imagem")},
        {QStringLiteral("LedQr"), QStringLiteral("QR")},
        {QStringLiteral("LedPapel"), QStringLiteral("papel")},
        {QStringLiteral("LedTipo"), QStringLiteral("tipo")},
        {QStringLiteral("LedMarcas"), QStringLiteral("marcas")},
        {QStringLiteral("LedRepete"), QStringLiteral("repetido")},
        {QStringLiteral("LedCaderno"), QStringLiteral("caderno")},
        {QStringLiteral("LedCadastro"), QStringLiteral("cadastro")},
    };
    return names;
}

// Sets both a dynamic "lit" property, which can be queried on the label, and the inline colour.
void light(QLabel* label, bool lit)
{
    label->setProperty("lit", lit);
    label->setStyleSheet(lit ? kLit : QString());
}

} // namespace

// Every child is created with this panel as parent, so Qt deletes them with it. The viewer and
// zoom are separate windows and stay out of the layout.
ReviewPanel::ReviewPanel(Notifier& notifier, QWidget* parent) : QWidget(parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("ReviewPanel"));
    m_grid = new QuestionGrid(notifier, this);
    m_closeUp = new CloseUpView(this);
    // Starts with no rows. showErrors sets the row count and fills the four columns with each
    // error row's id, item, ordem and m.
    m_errors = new QTableWidget(0, 4, this);
    m_errors->setObjectName(QStringLiteral("MEM_ERRO"));
    m_errors->setHorizontalHeaderLabels(
        {QStringLiteral("id"), QStringLiteral("item"), QStringLiteral("ordem"), QStringLiteral("m")});
    // One whole row at a time, read-only: a row stands for one error row, and its currentRow is
    // what showCurrentError and toggleZoom read.
    m_errors->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_errors->setSelectionMode(QAbstractItemView::SingleSelection);
    m_errors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errors->verticalHeader()->hide();
    m_questionLabel = new QLabel(this);
    m_questionLabel->setObjectName(QStringLiteral("Lque"));
    m_errorText = new QLabel(this);
    m_errorText->setObjectName(QStringLiteral("Lerro"));
    m_errorLed = new QLabel(QStringLiteral("0"), this);
    m_errorLed->setObjectName(QStringLiteral("LedErro"));
    auto* indicators = new QHBoxLayout;
    // Each label is stored under its object name, so showErrors and indicator() can find it again.
    for (const auto& [name, caption] : indicatorNames()) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(name);
        indicators->addWidget(label);
        m_indicators.insert(name, label);
    }
    m_showError = new QPushButton(QStringLiteral("mostra erro"), this);
    m_zoomButton = new QPushButton(QStringLiteral("zoom"), this);
    m_zoomButton->setObjectName(QStringLiteral("Bzoom"));
    m_zoomButton->setCheckable(true);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numero"));
    // Room for a student number of the longest kind.
    m_number->setMinimumWidth(m_number->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 12);
    m_nameButton = new QPushButton(QStringLiteral("aluno"), this);
    m_nameButton->setObjectName(QStringLiteral("Bnome"));
    m_nameButton->setEnabled(false); // until the module names its roster
    m_save = new QPushButton(QStringLiteral("grava cartão"), this);
    m_save->setObjectName(QStringLiteral("Bgravacartao"));
    // Stays off until a typed answer, a shown close-up or a chosen number turns it on.
    m_save->setEnabled(false);
    m_viewerSwitch = new QCheckBox(QStringLiteral("ver folha"), this);
    m_viewerSwitch->setObjectName(QStringLiteral("LedVer"));
    // A top-level frameless window despite the parent; only the "ver folha" checkbox shows or
    // hides it.
    m_viewer = new SheetViewer(this);
    m_picture = new SheetPicture(this);
    // A tool window of its own, shown by toggleZoom.
    m_zoom = new ZoomView(this);

    // The review on the left (what failed, the answers, the close-up, the actions), the sheet on
    // the right; rows short enough for the window's default width.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(m_errorLed);
    top->addWidget(m_errorText, 1);
    indicators->addStretch(1);
    auto* question = new QHBoxLayout;
    question->addWidget(m_questionLabel, 0, Qt::AlignTop);
    question->addWidget(m_closeUp, 1);
    layout->addLayout(top, 0, 0);
    layout->addLayout(indicators, 1, 0);
    layout->addWidget(m_grid, 2, 0);
    layout->addLayout(question, 3, 0);
    layout->addWidget(m_errors, 4, 0);
    // The grid gets three times the error table's share of spare height; the other rows keep their
    // natural height.
    layout->setRowStretch(2, 3);
    layout->setRowStretch(4, 1);
    auto* find = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_showError, m_zoomButton, m_number, m_nameButton})
        find->addWidget(w);
    find->addStretch(1);
    auto* keep = new QHBoxLayout;
    keep->addWidget(m_viewerSwitch);
    keep->addStretch(1);
    keep->addWidget(m_save);
    layout->addLayout(find, 5, 0);
    layout->addLayout(keep, 6, 0);
    // The picture spans all seven rows of the second column, and equal column stretch splits spare
    // width evenly between review and sheet.
    layout->addWidget(m_picture, 0, 1, 7, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);

    // The close-up follows the selection once the operator stops moving through the grid.
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(250);
    connect(&m_showTimer, &QTimer::timeout, this, &ReviewPanel::mostraQuestao);
    connect(m_grid, &QuestionGrid::questionSelected, this, &ReviewPanel::select);
    // The grid has already written the answer into the sheet; the panel only enables save and
    // reports the edit.
    connect(m_grid, &QuestionGrid::answerTyped, this, [this] {
        setSaveEnabled(true);
        emit edited();
    });
    connect(m_closeUp, &CloseUpView::acceptRequested, this, &ReviewPanel::acceptQuestion);
    connect(m_closeUp, &CloseUpView::rereadRequested, this, &ReviewPanel::rereadQuestion);
    // Changing an offset in the close-up redraws the current question at once with the new
    // adjustedMarks.
    connect(m_closeUp, &CloseUpView::adjusted, this, &ReviewPanel::mostraQuestao);
    connect(m_closeUp, &CloseUpView::referenceToggled, this, &ReviewPanel::referenceToggled);
    // Jumps to the question of the clicked error row. Rows whose errorRowQuestion is 0 or less
    // have no question and are ignored, and the size check keeps a table row without a matching
    // error row from being read.
    connect(m_errors, &QTableWidget::cellClicked, this, [this](int row) {
        if (m_sheet && row < m_sheet->student.errors.size())
            if (const int question = reading::errorRowQuestion(m_sheet->student.errors.at(row)); question > 0)
                showQuestion(question);
    });
    connect(m_showError, &QPushButton::clicked, this, &ReviewPanel::showCurrentError);
    connect(m_zoomButton, &QPushButton::toggled, this, &ReviewPanel::toggleZoom);
    connect(m_zoom, &ZoomView::closed, this, [this] { m_zoomButton->setChecked(false); });
    connect(m_number, &QLineEdit::returnPressed, this, [this] { numberChosen(m_number->text()); });
    connect(m_nameButton, &QPushButton::clicked, this, &ReviewPanel::openNameSearch);
    connect(m_save, &QPushButton::clicked, this, &ReviewPanel::saveRequested);
    // The checkbox drives the separate viewer window's visibility directly.
    connect(m_viewerSwitch, &QCheckBox::toggled, m_viewer, &QWidget::setVisible);
}

ReviewPanel::~ReviewPanel() = default;

// A null sheet or template falls back to clearSheet, so m_sheet and m_tpl are always both set or
// both null. mostraQuestao and rereadQuestion rely on this when they dereference m_tpl after
// checking only m_sheet.
void ReviewPanel::showSheet(reading::SheetReading* sheet, templates::ReadingTemplate* tpl,
                            const reading::MarkSettings& marks, const reading::CheckSwitches& checks)
{
    if (!sheet || !tpl) {
        clearSheet();
        return;
    }
    m_sheet = sheet;
    m_tpl = tpl;
    m_marks = marks;
    m_checks = checks;
    // 0 means no question selected; mostraQuestao and rereadQuestion do nothing until one is.
    m_question = 0;
    m_questionLabel->clear();
    m_closeUp->setReference(marks.arrumaRef);
    m_closeUp->closeCloseUp();
    // The grid points into the sheet's own answers, so typing there changes the sheet.
    m_grid->setMarks(&sheet->marks);
    m_number->setText(sheet->number);
    showImage(sheet->sheet.image);
    // The table is rebuilt before showCurrentError reads its current row. With a fresh table the
    // row is -1, which clamps to 0, so the first error row's question opens; a sheet without error
    // rows opens no close-up.
    showErrors();
    showCurrentError();
}

void ReviewPanel::clearSheet()
{
    // Drops a pending selection so it does not redraw after the sheet is gone.
    m_showTimer.stop();
    m_sheet = nullptr;
    m_tpl = nullptr;
    m_question = 0;
    m_questionLabel->clear();
    m_grid->setMarks(nullptr);
    m_closeUp->closeCloseUp();
    m_number->clear();
    showImage({});
    // Unchecking emits toggled(false), which hides the zoom window through toggleZoom.
    m_zoomButton->setChecked(false);
    // With no sheet this empties the error table and text and turns every indicator off.
    showErrors();
}

void ReviewPanel::showImage(const QImage& image)
{
    m_picture->setImage(image);
    m_viewer->setImage(image);
}

void ReviewPanel::showHighlight(const QRect& cut)
{
    m_picture->setHighlight(cut);
    m_viewer->setHighlight(cut);
}

// A copy of the settings given to showSheet. The close-up's current offsets and reference switch
// override the copy, so m_marks itself never changes here.
reading::MarkSettings ReviewPanel::adjustedMarks() const
{
    reading::MarkSettings marks = m_marks;
    marks.dx = m_closeUp->dx();
    marks.dy = m_closeUp->dy();
    marks.arrumaRef = m_closeUp->reference();
    return marks;
}

void ReviewPanel::resetAdjustments()
{
    if (!keepAdjustments())
        m_closeUp->clearOffsets();
}

bool ReviewPanel::keepAdjustments() const
{
    return m_closeUp->keep();
}

void ReviewPanel::setSaveEnabled(bool on)
{
    m_save->setEnabled(on);
}

void ReviewPanel::setRoster(const QString& connection, const QString& rosterTable)
{
    m_connection = connection;
    m_rosterTable = rosterTable;
    // The name search is offered only when a roster table is named.
    m_nameButton->setEnabled(!rosterTable.isEmpty());
}

// Called on every grid selection: it records the question and restarts the single-shot timer.
// Stepping through five cells less than 250 ms apart therefore draws only the fifth.
void ReviewPanel::select(int question)
{
    m_question = question;
    m_questionLabel->setText(QString::number(question) + u')');
    m_showTimer.start();
}

// Selects through the grid and goes on only if the grid really landed on the question; a number it
// cannot select leaves the panel unchanged. Stopping the timer drops any pending timeout, then the
// close-up is drawn at once.
void ReviewPanel::showQuestion(int question)
{
    m_grid->selectQuestion(question);
    if (m_grid->currentQuestion() != question)
        return;
    m_question = question;
    m_questionLabel->setText(QString::number(question) + u')');
    m_showTimer.stop();
    mostraQuestao();
}

// Asks the reading code for the current question's close-up, using the adjusted marks and the
// close-up's guide. An empty result closes the close-up and clears the highlight. errorRow below 0
// means the question has no error row: the close-up then gets no accept caption and the table
// selection is left alone. Showing a close-up enables save.
void ReviewPanel::mostraQuestao()
{
    if (!m_sheet || m_question == 0)
        return;
    const auto shown =
        reading::mostraQuestao(*m_sheet, *m_tpl, adjustedMarks(), m_closeUp->guide(), m_question);
    if (!shown) {
        m_closeUp->closeCloseUp();
        showHighlight({});
        return;
    }
    const reading::ErrorRows& errors = m_sheet->student.errors;
    m_closeUp->showCloseUp(*shown, shown->errorRow < 0 ? QString()
                                                       : reading::acceptCaption(errors.at(shown->errorRow)));
    if (shown->errorRow >= 0)
        m_errors->selectRow(shown->errorRow);
    showHighlight(shown->cut);
    setSaveEnabled(true);
}

void ReviewPanel::showErrors()
{
    // A copy, so a null sheet can fall back to an empty list.
    const reading::ErrorRows errors = m_sheet ? m_sheet->student.errors : reading::ErrorRows{};
    // The count shrinks or grows the table to the error rows, and every cell is then replaced with
    // a new item.
    m_errors->setRowCount(int(errors.size()));
    for (int row = 0; row < errors.size(); ++row) {
        const reading::ErrorRow& e = errors.at(row);
        const QStringList cells{QString::number(e.id), e.item, QString::number(e.ordem),
                                QString::number(e.m)};
        for (int column = 0; column < cells.size(); ++column)
            m_errors->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    // verificaErro gives the summary text, the number shown on the LED and whether the LED is lit.
    const reading::ErrorText text =
        m_sheet ? reading::verificaErro(*m_sheet, m_checks) : reading::ErrorText{};
    m_errorText->setText(text.text);
    m_errorLed->setText(QString::number(text.rows));
    light(m_errorLed, text.led);
    const reading::ReviewChecks checks =
        m_sheet ? reading::reviewChecks(*m_sheet, m_checks) : reading::ReviewChecks{};
    // One flag per name in indicatorNames, in the same order. The image indicator also lights when
    // any corners are reported.
    const QList<bool> lit{checks.image || !checks.corners.isEmpty(),
                          checks.qr,
                          checks.paper,
                          checks.type,
                          checks.marks,
                          checks.repeated,
                          checks.booklet,
                          checks.roster};
    // value() would give null for an unknown name, but every name in indicatorNames was inserted
    // by the constructor.
    for (int i = 0; i < lit.size(); ++i)
        light(m_indicators.value(indicatorNames().at(i).first), lit.at(i));
}

void ReviewPanel::showCurrentError()
{
    // Uses the selected error row, or the first one when none is selected. For example, currentRow
    // -1 clamps to 0, and with 3 rows a stale 7 clamps to 2.
    if (!m_sheet || m_sheet->student.errors.isEmpty())
        return;
    const reading::ErrorRows& errors = m_sheet->student.errors;
    const int row = std::clamp(m_errors->currentRow(), 0, int(errors.size()) - 1);
    if (const int question = reading::errorRowQuestion(errors.at(row)); question > 0)
        showQuestion(question);
}

// Only a current question with an error row can be accepted. marcaMarca updates the error rows and
// the sheet's letters and gives the next row to visit, or a negative number when there is none.
// The table is rebuilt before that row is selected so it matches the changed rows. If the next row
// has no question, the close-up closes and the highlight clears.
void ReviewPanel::acceptQuestion()
{
    if (!m_sheet)
        return;
    reading::ErrorRows& errors = m_sheet->student.errors;
    const int row = reading::questionErrorRow(errors, m_question);
    if (row < 0)
        return;
    const int next = reading::marcaMarca(errors, m_sheet->letters, row);
    showErrors();
    emit edited();
    if (next >= 0) {
        m_errors->selectRow(next);
        if (const int question = reading::errorRowQuestion(errors.at(next)); question > 0) {
            showQuestion(question);
            return;
        }
    }
    m_closeUp->closeCloseUp();
    showHighlight({});
}

// arrumaMarca reads the current question again with the adjusted marks and stores the result in
// the sheet. A failure is only announced, leaving the grid and table as they were. On success the
// grid cell, the error table and the close-up are redrawn in that order, and the edit is reported.
void ReviewPanel::rereadQuestion()
{
    if (!m_sheet || m_question == 0)
        return;
    // Held in a local so every later step uses the question that was read.
    const int question = m_question;
    const auto stored = reading::arrumaMarca(*m_sheet, *m_tpl, adjustedMarks(), question);
    if (!stored) {
        m_notifier.aviso({Notice::Error, stored.error(), Notice::Glance});
        return;
    }
    m_grid->refreshQuestion(question);
    showErrors();
    showQuestion(question);
    emit edited();
}

// Unchecking only hides the window. Checking needs a selected error row whose ordem names a
// template region; otherwise the button is set back to unchecked, which re-enters here with on
// false. zoomRect turns the region's rect, given the image size, into the area copied for the
// zoom.
void ReviewPanel::toggleZoom(bool on)
{
    if (!on) {
        m_zoom->hide();
        return;
    }
    const int row = m_errors->currentRow();
    const int region = m_sheet && m_tpl && row >= 0 && row < m_sheet->student.errors.size()
                           ? m_tpl->findRegion(m_sheet->student.errors.at(row).ordem)
                           : -1;
    if (region < 0) {
        m_zoomButton->setChecked(false);
        return;
    }
    const QImage& image = m_sheet->sheet.image;
    m_zoom->showCut(image.copy(reading::zoomRect(reading::regionRect(*m_tpl, region), image.size())));
}

void ReviewPanel::openNameSearch()
{
    // A new panel each time, deleted when closed. A chosen name fills the number box and takes the
    // same path as a number typed and confirmed with Enter.
    auto* panel = new NameSearchPanel(m_connection, m_rosterTable, m_notifier, this);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    connect(panel, &NameSearchPanel::chosen, this, [this](const QString& na) {
        m_number->setText(na);
        numberChosen(na);
    });
    panel->open();
}

void ReviewPanel::numberChosen(const QString& number)
{
    // The number is only passed on; looking it up belongs to whoever receives numberEntered.
    setSaveEnabled(true);
    emit numberEntered(number);
}

} // namespace corvela
