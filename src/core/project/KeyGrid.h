#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace corvela::project {

// The answer-key editor's 12 x 10 grid without its widget: row r, column c (1..10) holds question
// 10·r + c. The screen forwards each typed character and shows what the grid holds.
class KeyGrid
{
public:
    static constexpr int Rows = 12;
    static constexpr int Columns = 10;
    static constexpr int Cells = Rows * Columns;

    KeyGrid();

    // The key character a typed character stands for, or nothing when the key is ignored:
    // "A"-"E" and "a"-"e" as letters, "1"-"5" as "A"-"E", "0", blank and backspace as blank, and
    // "+", "*", "=" as they are.
    static std::optional<QChar> keyCharacter(QChar typed);

    // Shows a sheet's key; the cursor goes back to question 1 and nothing counts as edited.
    void setKey(const QString& key);
    // The key padded with blanks to 120 positions.
    const QString& key() const { return m_key; }
    // The key as stored and as the text box shows it: without trailing blanks.
    QString text() const;
    // The sheet's question count: the length of the key without trailing blanks.
    int questionCount() const { return int(text().size()); }

    QChar cell(int row, int column) const;
    static int question(int row, int column) { return row * Columns + column; }

    // The current question (1..120) and its cell.
    int cursor() const { return m_cursor; }
    int cursorRow() const { return (m_cursor - 1) / Columns; }
    int cursorColumn() const { return (m_cursor - 1) % Columns + 1; }
    // Moves to a cell; a cell outside the grid leaves the cursor where it was.
    void moveTo(int row, int column);

    // Writes the character at the cursor and moves to the next question (after 120 back to 1).
    // False, and nothing changes, when the character is not taken.
    bool type(QChar typed);
    // Enter in the text box: the box's text, trimmed, becomes the whole key.
    void setText(const QString& text);

    // Whether the key changed since it was shown ("Grava" is enabled).
    bool isEdited() const { return m_edited; }
    void markSaved() { m_edited = false; }

private:
    QString m_key;
    int m_cursor = 1;
    bool m_edited = false;
};

} // namespace corvela::project
