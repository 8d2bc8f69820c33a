#pragma once

#include <QStringView>
#include <QVarLengthArray>

#include <string_view>

namespace corvela::correction {

enum class FormulaToken
{
    End,
    Number,
    Name,
    Plus,
    Minus,
    Star,
    Slash,
    Caret,
    Div,
    Mod,
    Not,
    And,
    Or,
    Xor,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    LeftParen,
    RightParen,
    Comma,
    Assign,
    Invalid
};

// Splits a formula into tokens one at a time, so that the evaluator reads it without building a
// token list. Names come out lower-cased; the operator words (div, mod, not, and, or, xor) come out
// as their own tokens.
class FormulaScanner
{
public:
    explicit FormulaScanner(QStringView text);

    FormulaToken token() const { return m_token; }
    // The value of a Number token.
    double number() const { return m_number; }
    // The lower-cased text of a Name token; empty when the name is too long to be one we know.
    std::string_view name() const { return {m_name, size_t(m_nameLength)}; }

    void next();

private:
    void scanNumber();
    void scanName();
    void scanSymbol();

    // The formula narrowed to ASCII: anything wider can only be a syntax error, so it becomes a
    // character no token accepts.
    QVarLengthArray<char, 256> m_text;
    qsizetype m_position = 0;
    FormulaToken m_token = FormulaToken::End;
    double m_number = 0;
    char m_name[16] = {};
    int m_nameLength = 0;
};

} // namespace corvela::correction
