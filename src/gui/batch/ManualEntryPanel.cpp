/*
 * Keeps a fixed grid of ManualEntry::Rows by ManualEntry::Columns cells, each standing for one
 * question through ManualEntry::rowOf, columnOf and question, and draws it from a ManualEntry
 * model that holds the answers, cursor, student and card status. Printable keys pressed on the
 * grid are caught by the event filter and handed to the model one at a time. A typed number or a
 * handed-over roster row is looked up through the Services callbacks, and a matching batch card's
 * answers are loaded for the current sheet. gravar passes the model's card entry to services.save
 * and emits saved. The answer text panel mirrors the model both ways. m_placing marks cursor moves
 * the panel makes itself.
 */
#include "gui/batch/ManualEntryPanel.h"

#include "core/notify/Notifier.h"
#include "gui/batch/AnswerTextPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvela {

using batch::EntryCard;
using batch::EntryStudent;
using batch::ManualEntry;

namespace {

// Header background, cell frame colour and the fill of cells past the question count, so unused
// cells blend into the panel.
const QColor panelColour(70, 90, 110);
const QColor answeredColour(0, 102, 153);
const QColor knownNameColour(0, 0, 139);
const QColor unknownNameColour(Qt::red);

// Only the letters A to E count as answered; any other character held for a question is drawn as a
// blank white cell.
bool isAnswerLetter(QChar c)
{
    return c >= u'A' && c <= u'E';
}

// Every cell centred and framed; the selected one a little darker so the cursor shows on any colour.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Colours come from the item's background and foreground brushes that refreshCell sets;
    // darker(110) divides the brightness by 1.1.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QColor background = index.data(Qt::BackgroundRole).value<QBrush>().color();
        if (option.state & QStyle::State_Selected)
            background = background.darker(110);
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
        painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
        painter->setPen(panelColour);
        // Shrunk by one pixel so the right and bottom edges of the frame fall inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

ManualEntryPanel::ManualEntryPanel(Notifier& notifier, Services services, QWidget* parent)
    : QWidget(parent), m_notifier(notifier), m_services(std::move(services)), m_question(new QLabel(this)),
      m_grid(new QTableWidget(ManualEntry::Rows, ManualEntry::Columns, this)), m_number(new QLineEdit(this)),
      m_name(new QLabel(this)), m_fr(new QLabel(this)), m_gr(new QLabel(this)), m_sl(new QLabel(this)),
      m_caption(new QLabel(this)), m_save(new QPushButton(QStringLiteral("gravar"), this)),
      m_clear(new QPushButton(QStringLiteral("novo"), this)),
      m_textButton(new QPushButton(QStringLiteral("?"), this)), m_textPanel(new AnswerTextPanel(this))
{
    setObjectName(QStringLiteral("entradaManual"));
    auto* questionTitle = new QLabel(QStringLiteral("Questão="), this);
    questionTitle->setObjectName(QStringLiteral("questaoTitulo"));
    m_question->setObjectName(QStringLiteral("questaoAtual"));
    m_grid->setObjectName(QStringLiteral("gradeRespostas"));
    m_number->setObjectName(QStringLiteral("numeroAluno"));
    m_name->setObjectName(QStringLiteral("nomeAluno"));
    m_fr->setObjectName(QStringLiteral("frAluno"));
    m_gr->setObjectName(QStringLiteral("grAluno"));
    m_sl->setObjectName(QStringLiteral("slAluno"));
    m_caption->setObjectName(QStringLiteral("situacaoCartao"));
    m_save->setObjectName(QStringLiteral("gravarCartao"));
    m_clear->setObjectName(QStringLiteral("novoCartao"));
    m_textButton->setObjectName(QStringLiteral("abreTextoRespostas"));
    // Nothing can be saved until a number is taken, a key is accepted or answer text is set.
    m_save->setEnabled(false);
    m_textPanel->hide();

    buildGrid();

    auto* questionRow = new QHBoxLayout;
    questionRow->addWidget(questionTitle);
    questionRow->addWidget(m_question);
    questionRow->addStretch();
    questionRow->addWidget(m_caption);
    auto* studentRow = new QHBoxLayout;
    studentRow->addWidget(m_number);
    studentRow->addWidget(m_name, 1);
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(m_fr);
    placeRow->addWidget(m_gr);
    placeRow->addWidget(m_sl);
    placeRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_save);
    buttonRow->addWidget(m_clear);
    buttonRow->addWidget(m_textButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(questionRow);
    layout->addWidget(m_grid);
    layout->addLayout(studentRow);
    layout->addLayout(placeRow);
    layout->addLayout(buttonRow);

    connect(m_number, &QLineEdit::returnPressed, this, &ManualEntryPanel::typeNumber);
    connect(m_save, &QPushButton::clicked, this, &ManualEntryPanel::gravar);
    connect(m_clear, &QPushButton::clicked, this, &ManualEntryPanel::limpa);
    // The text is refreshed on each opening, so the panel shows the answers as they stand now.
    connect(m_textButton, &QPushButton::clicked, this, [this] {
        m_textPanel->setText(m_entry.answerText());
        m_textPanel->show();
        m_textPanel->raise();
    });
    // Text typed in the text panel comes back through seta and replaces the grid's answers.
    connect(m_textPanel, &AnswerTextPanel::seta, this, &ManualEntryPanel::seta);
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { cellChosen(row, column); });

    // The model starts blank, and the labels and grid are drawn from it before the first sheet is
    // set.
    m_entry.limpa();
    showStudent();
    refreshGrid();
    showCursor();
}

// Column headers run 1..Columns and row headers 0..Rows-1; every cell gets an item so refreshCell
// always finds one.
void ManualEntryPanel::buildGrid()
{
    QStringList columns;
    for (int column = 1; column <= ManualEntry::Columns; ++column)
        columns << QString::number(column);
    QStringList rows;
    for (int row = 0; row < ManualEntry::Rows; ++row)
        rows << QString::number(row);
    m_grid->setHorizontalHeaderLabels(columns);
    m_grid->setVerticalHeaderLabels(rows);
    for (int row = 0; row < ManualEntry::Rows; ++row)
        for (int column = 0; column < ManualEntry::Columns; ++column)
            m_grid->setItem(row, column, new QTableWidgetItem);
    // No editor ever opens, so printable keys reach eventFilter and are stored through the model
    // only.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of walking its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->setShowGrid(false);
    m_grid->setItemDelegate(new CellDelegate(m_grid));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultSectionSize(28);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const QString headerStyle = QStringLiteral("QHeaderView::section { background-color: %1; color: white; "
                                               "border: 1px solid %2; }")
                                    .arg(panelColour.name(), panelColour.darker(130).name());
    m_grid->horizontalHeader()->setStyleSheet(headerStyle);
    m_grid->verticalHeader()->setStyleSheet(headerStyle);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; }").arg(panelColour.name()));
    // The whole sheet is always in view: no scrolling inside a grid of 120 cells.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frame is counted on both sides. The fixed size is the row header's width plus 28 px per
    // column, and the column header's height plus 22 px per row.
    const int frame = 2 * m_grid->frameWidth();
    m_grid->setFixedSize(m_grid->verticalHeader()->sizeHint().width() + ManualEntry::Columns * 28 + frame,
                         m_grid->horizontalHeader()->sizeHint().height() + ManualEntry::Rows * 22 + frame);
    // The panel sees the grid's key presses before the table handles them.
    m_grid->installEventFilter(this);
}

void ManualEntryPanel::setSheet(int position, int questionCount, int digitCount)
{
    m_sheet = position;
    m_digitCount = digitCount;
    // A new question count changes which cells hold a question, so the whole grid is redrawn.
    m_entry.setQuestionCount(questionCount);
    refreshGrid();
    showCursor();
}

void ManualEntryPanel::setBooklet(QChar digit)
{
    m_booklet = digit;
}

void ManualEntryPanel::setStatus(QChar status)
{
    m_entry.setStatus(status);
    // Saved and any other status clear the caption.
    if (status == ManualEntry::New)
        m_caption->setText(QStringLiteral("novo"));
    else if (status == ManualEntry::Rewrite)
        m_caption->setText(QStringLiteral("regrava"));
    else
        m_caption->clear();
}

void ManualEntryPanel::showName(const QString& name, const QColor& colour)
{
    m_name->setText(name);
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void ManualEntryPanel::showStudent()
{
    m_fr->setText(m_entry.student().fr);
    m_gr->setText(m_entry.student().gr);
    m_sl->setText(m_entry.student().sl);
}

void ManualEntryPanel::refreshCell(int question)
{
    // rowOf and columnOf are 1-based while table cells are 0-based.
    QTableWidgetItem* item =
        m_grid->item(ManualEntry::rowOf(question) - 1, ManualEntry::columnOf(question) - 1);
    if (question > m_entry.questionCount()) {
        // With no flags the cell can be neither selected nor clicked, and it keeps no stale
        // letter.
        item->setFlags(Qt::NoItemFlags);
        item->setText({});
        item->setBackground(panelColour);
        return;
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const QChar answer = m_entry.answer(question);
    const bool answered = isAnswerLetter(answer);
    item->setText(answered ? QString(answer) : QString());
    item->setBackground(answered ? answeredColour : QColor(Qt::white));
    item->setForeground(answered ? QColor(Qt::white) : QColor(Qt::black));
}

void ManualEntryPanel::refreshGrid()
{
    // Runs over every slot, not just the question count, so cells past the count are blanked too.
    for (int question = 1; question <= ManualEntry::Slots; ++question)
        refreshCell(question);
}

void ManualEntryPanel::showCursor()
{
    const int question = m_entry.cursor();
    m_question->setText(QString::number(question));
    // Past the count there is no question to show in the grid, so its current cell is left where
    // it is; only the label changes.
    if (m_entry.pastCount())
        return;
    // Guarded so the currentCellChanged this move raises is not taken as the operator choosing a
    // cell.
    m_placing = true;
    m_grid->setCurrentCell(ManualEntry::rowOf(question) - 1, ManualEntry::columnOf(question) - 1);
    m_placing = false;
}

void ManualEntryPanel::cellChosen(int row, int column)
{
    // Row or column is -1 when the table clears its current cell.
    if (m_placing || row < 0 || column < 0)
        return;
    // Cells beyond the sheet's count hold no question: the cursor stays, or comes back from past the end.
    m_entry.moveTo(ManualEntry::question(row + 1, column + 1));
    if (m_entry.pastCount())
        m_entry.moveTo(m_entry.questionCount());
    showCursor();
}

bool ManualEntryPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid)
        return QWidget::eventFilter(watched, event);
    // A focus-in only posts the hint; it falls through the KeyPress check and is not consumed.
    if (event->type() == QEvent::FocusIn)
        m_notifier.aviso({Notice::Progress, QStringLiteral("Digite alternativas"), Notice::LongRead});
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows and the other movement keys keep their usual meaning; shortcuts are not answers.
    if (key->text().isEmpty() || !key->text().at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    typeKey(key->text().at(0));
    // Consuming the key keeps the table from using it for keyboard search.
    return true;
}

void ManualEntryPanel::typeKey(QChar key)
{
    if (!m_entry.pastCount()) {
        // Taken before type, which may advance the cursor, so the redraw hits the cell that was
        // typed.
        const int question = m_entry.cursor();
        const batch::KeyOutcome outcome = m_entry.type(key);
        refreshCell(question);
        // A refused key leaves the cursor where it was and only sounds the refusal cue.
        if (!outcome.accepted) {
            m_notifier.cue(Notice::Refused);
            return;
        }
        m_save->setEnabled(true);
        m_textPanel->setText(m_entry.answerText());
    }
    showCursor();
    // Once the cursor is past the last question, focus goes to the save button; further keys only
    // repeat this notice.
    if (m_entry.pastCount()) {
        m_save->setFocus();
        m_notifier.aviso({Notice::Change, QStringLiteral("gravar cartão."), Notice::Moment});
    }
}

void ManualEntryPanel::typeNumber()
{
    const QString na = m_number->text().trimmed();
    // A digit count of 0 skips the length check; with 6 digits, "12345" is refused and the field
    // is cleared.
    if (na.isEmpty() || (m_digitCount > 0 && na.size() != m_digitCount)) {
        m_number->clear();
        m_notifier.aviso({Notice::Error, QStringLiteral("numero erro"), Notice::Moment});
        return;
    }
    const std::optional<EntryStudent> roster = m_services.rosterStudent(na);
    // A number missing from the roster is still taken, with its name shown in red.
    if (!roster)
        m_notifier.aviso({Notice::Error, QStringLiteral("CADASTRO NÃO LOCALIZADO"), Notice::ShortRead});
    const std::optional<EntryCard> card = m_services.batchCard(na);
    m_entry.takeNumber(na, roster, card);
    if (roster)
        showName(roster->nome, knownNameColour);
    else
        showName(QStringLiteral("NAO LOCALIZADO"), unknownNameColour);
    showStudent();
    m_save->setEnabled(true);
    // Blank first: a card that lacks this sheet must not show the answers typed for someone else.
    m_entry.limpaCell();
    setStatus(card ? ManualEntry::Rewrite : ManualEntry::New);
    if (card)
        loadCard(*card);
    refreshGrid();
    m_textPanel->setText(m_entry.answerText());
    showCursor();
    // Focus goes to the grid so answers can be typed at once.
    m_grid->setFocus();
}

void ManualEntryPanel::loadCard(const EntryCard& card)
{
    // A card with no number has nothing to fetch, and the panel keeps what it shows.
    if (card.na.isEmpty())
        return;
    const Result<QString> answers = m_services.cardAnswers(card.na, card.nfi);
    // On a failed fetch the number, booklet and answers stay as they were.
    if (!answers) {
        m_notifier.aviso({Notice::Error, answers.error(), Notice::ShortRead});
        return;
    }
    // The number and booklet follow the card even when it holds no answers for this sheet, so a
    // save from here never lands on the card shown before.
    m_number->setText(card.na);
    setBooklet(ManualEntry::bookletOf(card.cad, m_sheet));
    // Lets the screen update its own booklet copy and button.
    emit bookletLoaded(m_booklet);
    m_entry.carrega(answers.value());
    refreshGrid();
    m_textPanel->setText(m_entry.answerText());
    showCursor();
}

void ManualEntryPanel::seta(const QString& text)
{
    // Text the model rejects empties the text panel and leaves the grid untouched.
    if (!m_entry.carrega(text)) {
        m_textPanel->setText({});
        return;
    }
    m_save->setEnabled(true);
    refreshGrid();
    m_textPanel->setText(m_entry.answerText());
    showCursor();
}

void ManualEntryPanel::showCard(const EntryCard& card)
{
    // Browsing a card is not an edit: it is shown as saved with saving off until a key or number
    // changes it.
    setStatus(ManualEntry::Saved);
    m_save->setEnabled(false);
    m_entry.limpaCell();
    loadCard(card);
    const std::optional<EntryStudent> roster =
        card.na.isEmpty() ? std::nullopt : m_services.rosterStudent(card.na);
    m_entry.confere(card.na, roster);
    if (roster)
        showName(roster->nome, knownNameColour);
    else
        showName(QStringLiteral("NAO LOCALIZADO  "), unknownNameColour);
    showStudent();
    refreshGrid();
}

void ManualEntryPanel::takeStudent(const EntryStudent& student)
{
    // Clears the model and fields first, so nothing of the previous card remains before the
    // student is set.
    limpa();
    m_entry.takeStudent(student);
    m_number->setText(student.na);
    showName(student.nome, knownNameColour);
    showStudent();
    m_save->setEnabled(true);
    const std::optional<EntryCard> card = m_services.batchCard(student.na);
    // Whether the student already has a card in the batch decides between new and rewrite.
    setStatus(card ? ManualEntry::Rewrite : ManualEntry::New);
    if (card)
        loadCard(*card);
}

void ManualEntryPanel::limpa()
{
    m_entry.limpa();
    m_name->clear();
    m_number->clear();
    m_textPanel->setText({});
    showStudent();
    refreshGrid();
    showCursor();
    m_number->setFocus();
}

void ManualEntryPanel::gravar()
{
    // The number is read from the field, so a number typed but not yet confirmed with Enter is
    // what gets saved.
    const QString na = m_number->text().trimmed();
    if (na.isEmpty()) {
        m_notifier.aviso({Notice::Error, QStringLiteral("digite número válido"), Notice::Glance});
        m_number->setFocus();
        return;
    }
    m_number->setFocus();
    // Disabled while saving and turned back on only on failure, so the operator can retry; after
    // success it stays off.
    m_save->setEnabled(false);
    const Result<batch::SavedCard> written = m_services.save(m_entry.cardEntry(na, m_sheet, m_booklet));
    if (!written) {
        m_notifier.aviso({Notice::Error, written.error(), Notice::ShortRead});
        m_save->setEnabled(true);
        return;
    }
    // After a save the cursor returns to question 1 and the screen is told which number to
    // reselect.
    m_entry.moveTo(1);
    showCursor();
    setStatus(ManualEntry::Saved);
    emit saved(na);
}

} // namespace corvela
