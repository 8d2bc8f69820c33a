/*
 * Turns formula text into tokens on demand. The constructor narrows the text to ASCII and reads
 * the first token; after that, each next() skips blanks and dispatches on the first character to
 * scanNumber, scanName or scanSymbol. Each of these sets m_token, stores the value in m_number or
 * the lower-cased name in m_name, and moves m_position past what it read. Callers read token(),
 * number() and name() before calling next() again, because next() overwrites them.
 */
#include "core/correction/formula/FormulaScanner.h"

#include <array>
#include <charconv>
#include <utility>

namespace corvela::correction {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

constexpr std::array<std::pair<std::string_view, FormulaToken>, 6> operatorWords{{
    {"div", FormulaToken::Div},
    {"mod", FormulaToken::Mod},
    {"not", FormulaToken::Not},
    {"and", FormulaToken::And},
    {"or", FormulaToken::Or},
    {"xor", FormulaToken::Xor},
}};

} // namespace

FormulaScanner::FormulaScanner(QStringView text)
{
    m_text.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Characters 1 to 126 stay as they are. NUL, DEL and anything wider become '\x7f', which
        // no scan accepts, so they end up as an Invalid token.
        m_text[i] = (c > 0 && c < 0x7f) ? char(c) : '\x7f';
    }
    next();
}

void FormulaScanner::next()
{
    while (m_position < m_text.size() && isBlank(m_text[m_position]))
        ++m_position;
    // At the end of the text, and on every later call, the token is End.
    if (m_position == m_text.size()) {
        m_token = FormulaToken::End;
        return;
    }
    const char c = m_text[m_position];
    if (isDigit(c))
        scanNumber();
    else if (isNameStart(c))
        scanName();
    else
        scanSymbol();
}

// digits [. digits] [e [+|-] digits]: a mark or an exponent without digits after it is an error,
// not the number before it followed by something else.
void FormulaScanner::scanNumber()
{
    const qsizetype start = m_position;
    const qsizetype size = m_text.size();
    auto skipDigits = [&] {
        const qsizetype from = m_position;
        while (m_position < size && isDigit(m_text[m_position]))
            ++m_position;
        return m_position > from;
    };
    skipDigits();
    // Stays Invalid unless the whole form checks out: "1." and "2e" have no digits after the mark
    // and stop here.
    m_token = FormulaToken::Invalid;
    if (m_position < size && m_text[m_position] == '.') {
        ++m_position;
        if (!skipDigits())
            return;
    }
    // The exponent mark is matched case-insensitively, so "1E3" and "1e3" both read as 1000.
    if (m_position < size && lower(m_text[m_position]) == 'e') {
        ++m_position;
        if (m_position < size && (m_text[m_position] == '+' || m_text[m_position] == '-'))
            ++m_position;
        if (!skipDigits())
            return;
    }
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_position;
    // from_chars parses the same span with "." as the mark. An out-of-range value such as 1e400
    // sets an error, and the token stays Invalid.
    const auto [end, error] = std::from_chars(first, last, m_number);
    if (error == std::errc() && end == last)
        m_token = FormulaToken::Number;
}

void FormulaScanner::scanName()
{
    const qsizetype start = m_position;
    while (m_position < m_text.size() && isNameChar(m_text[m_position]))
        ++m_position;
    const qsizetype length = m_position - start;
    // A name of 16 characters or more gets length 0, so name() is empty and matches neither an
    // operator word nor a function. The scan still moves past the whole name.
    m_nameLength = length < qsizetype(sizeof m_name) ? int(length) : 0;
    for (int i = 0; i < m_nameLength; ++i)
        m_name[i] = lower(m_text[start + i]);
    m_token = FormulaToken::Name;
    // Matching after lowering makes "AND" and "and" the same token, while a longer name such as
    // "android" stays a Name.
    for (const auto& [word, token] : operatorWords) {
        if (name() == word)
            m_token = token;
    }
}

void FormulaScanner::scanSymbol()
{
    // The first character is consumed before the switch, and pair() consumes the second character
    // of a two-character operator.
    const char c = m_text[m_position++];
    const char following = m_position < m_text.size() ? m_text[m_position] : '\0';
    auto pair = [&](FormulaToken token) {
        ++m_position;
        m_token = token;
    };
    switch (c) {
    case '+':
        m_token = FormulaToken::Plus;
        break;
    case '-':
        m_token = FormulaToken::Minus;
        break;
    case '*':
        m_token = FormulaToken::Star;
        break;
    case '/':
        m_token = FormulaToken::Slash;
        break;
    case '^':
        m_token = FormulaToken::Caret;
        break;
    case '(':
        m_token = FormulaToken::LeftParen;
        break;
    case ')':
        m_token = FormulaToken::RightParen;
        break;
    case ',':
        m_token = FormulaToken::Comma;
        break;
    case '=':
        m_token = FormulaToken::Equal;
        break;
    case '<':
        // "<>" is not-equal, and a lone "=" is equality; only ":=" assigns.
        if (following == '=')
            pair(FormulaToken::LessEqual);
        else if (following == '>')
            pair(FormulaToken::NotEqual);
        else
            m_token = FormulaToken::Less;
        break;
    case '>':
        if (following == '=')
            pair(FormulaToken::GreaterEqual);
        else
            m_token = FormulaToken::Greater;
        break;
    case ':':
        // A ":" without a following "=" is Invalid.
        if (following == '=')
            pair(FormulaToken::Assign);
        else
            m_token = FormulaToken::Invalid;
        break;
    default:
        m_token = FormulaToken::Invalid;
    }
}

} // namespace corvela::correction
