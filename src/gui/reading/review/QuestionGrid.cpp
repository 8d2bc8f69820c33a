/*
 * Shows a sheet's answers as a fixed grid of kGridRows by kGridColumns cells and lets the operator
 * type answers into it. The grid reads the MarkResult given through setMarks, whose answers list
 * sets how many cells are filled. questionCell and cellQuestion convert between 1-based question
 * numbers and 1-based cells, while the table itself is 0-based. A key with text on a current
 * question goes to typeAnswer, which changes the marks; the grid then redraws that cell, emits
 * answerTyped and moves on. Moving the current cell emits questionSelected.
 */
#include "gui/reading/review/QuestionGrid.h"

#include "core/notify/Notifier.h"
#include "core/reading/marks/MarkWalk.h"
#include "core/reading/review/AnswerTyping.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace corvela {

namespace {

using reading::GridCell;

const QColor kDouble(255, 255, 0);
const QColor kSelected(140, 182, 255);
const QColor kText(19, 74, 166);
const QColor kFrame(46, 115, 216);

// Letters sit on the panel colour, a double mark on yellow, anything else is a blank on white.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the first character decides. A to E is drawn as the letter, '*' as itself on yellow,
    // and anything else, including empty, as a blank on white. Unselectable cells take the window
    // colour whatever their text, and a selected cell takes the selection blue over all of these.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        const QChar c = text.isEmpty() ? QChar(u' ') : text.front();
        const bool letter = c >= u'A' && c <= u'E';
        QColor background = letter ? option.palette.color(QPalette::Window) : c == u'*' ? kDouble : Qt::white;
        if (!(index.flags() & Qt::ItemIsSelectable))
            background = option.palette.color(QPalette::Window);
        else if (option.state & QStyle::State_Selected)
            background = kSelected;
        painter->fillRect(option.rect, background);
        painter->setPen(kFrame);
        // The rect is shrunk by one pixel on the right and bottom so the frame stays inside the
        // cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->setPen(kText);
        painter->drawText(option.rect, Qt::AlignCenter,
                          letter || c == u'*' ? QString(c) : QStringLiteral(" "));
    }
};

} // namespace

QuestionGrid::QuestionGrid(Notifier& notifier, QWidget* parent)
    : QTableWidget(reading::kGridRows, reading::kGridColumns, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("em_que"));
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QStringList rows;
    for (int row = 0; row < reading::kGridRows; ++row)
        rows << QString::number(row * reading::kGridColumns);
    setVerticalHeaderLabels(rows);
    // All ten columns always in sight, each wide enough for its letter and number.
    const int column = fontMetrics().horizontalAdvance(QStringLiteral("10")) + 12;
    horizontalHeader()->setMinimumSectionSize(column);
    setMinimumWidth(verticalHeader()->sizeHint().width() + reading::kGridColumns * column + 2 * frameWidth() +
                    2);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fill();
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // The table's 0-based cell is shifted to the 1-based cell cellQuestion expects. Any cell
        // whose question falls outside 1..questionCount emits nothing.
        const int question = reading::cellQuestion({row + 1, column + 1});
        if (question >= 1 && question <= questionCount())
            emit questionSelected(question);
    });
}

void QuestionGrid::setMarks(reading::MarkResult* marks)
{
    // Only the pointer is kept, and typed answers change this MarkResult, so it must stay alive
    // while it is set. A null pointer gives a question count of 0 and no filled cells.
    m_marks = marks;
    fill();
}

int QuestionGrid::questionCount() const
{
    return m_marks ? int(m_marks->answers.size()) : 0;
}

void QuestionGrid::fill()
{
    // Signals are blocked, so rebuilding and clearing the current cell do not emit
    // questionSelected.
    const QSignalBlocker blocker(this);
    clearSelection();
    for (int question = 1; question <= reading::kGridRows * reading::kGridColumns; ++question) {
        const GridCell cell = reading::questionCell(question);
        auto* item = new QTableWidgetItem;
        // Cells past the question count cannot be selected.
        item->setFlags(reading::selectableCell(cell, questionCount())
                           ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                           : Qt::NoItemFlags);
        if (question <= questionCount())
            item->setText(m_marks->answers.at(question - 1));
        setItem(cell.row - 1, cell.column - 1, item);
    }
    // Leaves no current cell after a refill.
    setCurrentCell(-1, -1);
}

void QuestionGrid::setCellText(int question, const QString& text)
{
    const GridCell cell = reading::questionCell(question);
    // A null item, for a cell outside the table, is ignored.
    if (QTableWidgetItem* it = item(cell.row - 1, cell.column - 1))
        it->setText(text);
}

void QuestionGrid::refreshQuestion(int question)
{
    if (question >= 1 && question <= questionCount())
        setCellText(question, m_marks->answers.at(question - 1));
}

void QuestionGrid::selectQuestion(int question)
{
    if (question < 1 || question > questionCount())
        return;
    const GridCell cell = reading::questionCell(question);
    setCurrentCell(cell.row - 1, cell.column - 1);
}

int QuestionGrid::currentQuestion() const
{
    const int question = reading::cellQuestion({currentRow() + 1, currentColumn() + 1});
    // Questions past the count map to 0, which keyPressEvent treats as no question.
    return question <= questionCount() ? question : 0;
}

void QuestionGrid::keyPressEvent(QKeyEvent* event)
{
    const int question = currentQuestion();
    // Keys without text (arrows, Tab) move through the grid as usual.
    if (event->text().isEmpty() || !m_marks || question == 0) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    // Only the first character of the key's text reaches typeAnswer, and the key is consumed
    // whether or not it is accepted.
    const reading::TypedKey typed = reading::typeAnswer(*m_marks, question, event->text().front());
    event->accept();
    if (!typed.accepted) {
        // A rejected key blanks the cell on screen only. refreshQuestion would show the stored
        // answer again.
        setCellText(question, QString());
        return;
    }
    refreshQuestion(question);
    emit answerTyped(question);
    // When typeAnswer reports wrapped, the operator gets the "gravar cartão." notice.
    // selectQuestion then ignores a next outside 1..questionCount and leaves the selection in
    // place.
    if (typed.wrapped)
        m_notifier.aviso({Notice::Change, QStringLiteral("gravar cartão."), Notice::Moment});
    selectQuestion(typed.next);
}

void QuestionGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    // The prompt is sent on every focus gain, after the base handling.
    m_notifier.aviso({Notice::Progress, QStringLiteral("Digite alternativas"), Notice::LongRead});
}

} // namespace corvela
