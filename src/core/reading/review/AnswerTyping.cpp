/*
 * Maps question numbers to cells of the 12-by-10 review grid and back. It also turns typed keys
 * into stored answers and moves the cursor on.
 */
#include "core/reading/review/AnswerTyping.h"

namespace corvela::reading {

GridCell questionCell(int question)
{
    // Ceiling division: question 23 gives row (23 + 9) / 10 = 3 and column 23 - 20 = 3; question
    // 10 gives row 1, column 10.
    const int row = (question + kGridColumns - 1) / kGridColumns;
    return {row, question - kGridColumns * (row - 1)};
}

int cellQuestion(GridCell cell)
{
    // Header cells (row or column 0) and cells past the grid give 0, which selectableCell then
    // rejects.
    if (cell.row < 1 || cell.row > kGridRows || cell.column < 1 || cell.column > kGridColumns)
        return 0;
    return (cell.row - 1) * kGridColumns + cell.column;
}

bool selectableCell(GridCell cell, int questionCount)
{
    const int question = cellQuestion(cell);
    return question >= 1 && question <= questionCount;
}

std::optional<QChar> typedAnswer(QChar key)
{
    const char16_t c = key.unicode();
    // A digit maps by offset from '1': '3' gives 'C'.
    if (c >= u'1' && c <= u'5')
        return QChar(u'A' + (c - u'1'));
    if (c >= u'A' && c <= u'E')
        return key;
    if (c >= u'a' && c <= u'e')
        return QChar(u'A' + (c - u'a'));
    if (c == u'0' || c == u' ' || c == u',' || c == u'.')
        return QChar(u' ');
    return std::nullopt;
}

TypedKey typeAnswer(MarkResult& marks, int question, QChar key)
{
    const int count = int(marks.answers.size());
    const std::optional<QChar> stored = typedAnswer(key);
    // A refused key or an out-of-range question returns the same question, not accepted.
    if (!stored || question < 1 || question > count)
        return {false, question, false};
    marks.answers[question - 1] = *stored;
    // The slot list may be shorter than the answer string, so it is updated only when it reaches
    // that question.
    if (question <= marks.questions.size())
        marks.questions[question - 1].character = *stored;
    // Example: with 40 answers, typing into question 40 moves the cursor to 1 with `wrapped` set.
    const bool wrapped = question >= count;
    return {true, wrapped ? 1 : question + 1, wrapped};
}

} // namespace corvela::reading
