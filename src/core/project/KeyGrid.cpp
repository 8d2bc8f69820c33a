/*
 * Holds an answer key as 120 blank-padded characters, plus a cursor and an edited flag. type maps
 * each character through keyCharacter, writes it at the cursor and moves on. setKey resets the
 * cursor and the flag, while setText replaces the key and leaves the cursor where it is.
 */
#include "core/project/KeyGrid.h"

#include "core/project/SheetTable.h"

namespace corvela::project {

KeyGrid::KeyGrid() : m_key(paddedKey({})) {}

std::optional<QChar> KeyGrid::keyCharacter(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c >= u'A' && c <= u'E')
        return typed;
    if (c >= u'a' && c <= u'e')
        return QChar(c - u'a' + u'A');
    if (c >= u'1' && c <= u'5')
        return QChar(c - u'1' + u'A');
    if (c == u'0' || c == u' ' || c == u'\b')
        return QChar(u' ');
    if (c == u'+' || c == u'*' || c == u'=')
        return typed;
    return std::nullopt;
}

void KeyGrid::setKey(const QString& key)
{
    m_key = paddedKey(key);
    m_cursor = 1;
    m_edited = false;
}

QString KeyGrid::text() const
{
    return storedKey(m_key);
}

QChar KeyGrid::cell(int row, int column) const
{
    const int q = question(row, column);
    // The key is only indexed once row and column fall inside the grid; any cell outside gives a
    // null character.
    return row >= 0 && row < Rows && column >= 1 && column <= Columns ? m_key.at(q - 1) : QChar();
}

void KeyGrid::moveTo(int row, int column)
{
    if (row >= 0 && row < Rows && column >= 1 && column <= Columns)
        m_cursor = question(row, column);
}

bool KeyGrid::type(QChar typed)
{
    const std::optional<QChar> character = keyCharacter(typed);
    if (!character)
        return false;
    m_key[m_cursor - 1] = *character;
    // The modulo wraps the cursor: 120 gives 120 % 120 + 1 = 1, and 5 gives 6.
    m_cursor = m_cursor % Cells + 1;
    m_edited = true;
    return true;
}

void KeyGrid::setText(const QString& text)
{
    m_key = paddedKey(text.trimmed());
    m_edited = true;
}

} // namespace corvela::project
