/*
 * Turns the typed batch filter into a parameterised where condition by recursive descent over the
 * tokens from tokenizeFilter. orList, andList and factor append their SQL to the string passed in,
 * while comparison also pushes each quoted value onto one shared binding list, so bindings follow
 * placeholder order. The first failure stores its message in m_error and unwinds through false
 * returns, which parse turns into a failed Result. Columns are written in their listed spelling,
 * so no typed text reaches the SQL.
 */
#include "core/batch/filter/BatchFilter.h"

#include "core/batch/filter/FilterTokens.h"

#include <algorithm>

namespace corvela::batch {

namespace {

// Deep enough for any filter typed by hand, shallow enough that the recursion stays small.
constexpr int MaxNesting = 32;

// Keywords are Word tokens only, so a quoted 'and' is a value, not a keyword.
bool isKeyword(const FilterToken& token, QLatin1StringView keyword)
{
    return token.kind == FilterToken::Kind::Word && token.text.compare(keyword, Qt::CaseInsensitive) == 0;
}

class FilterParser
{
public:
    FilterParser(const QList<FilterToken>& tokens, const QStringList& columns)
        : m_tokens(tokens), m_columns(columns)
    {
    }

    Result<BatchCondition> parse()
    {
        // An End token first means the typed text was empty or only spaces.
        if (peek().kind == FilterToken::Kind::End)
            return Result<BatchCondition>::failure(QStringLiteral("filtro erro: filtro vazio"));
        QString sql;
        if (!orList(sql, 0))
            return Result<BatchCondition>::failure(m_error);
        // orList stops at the first token it cannot continue with; a stray ")" gets its own
        // message, anything else means two conditions were not joined by and/or.
        const FilterToken& rest = peek();
        if (rest.kind == FilterToken::Kind::Close) {
            return Result<BatchCondition>::failure(
                QStringLiteral("filtro erro: parêntese \")\" sem abrir na posição %1").arg(rest.position));
        }
        if (rest.kind != FilterToken::Kind::End) {
            return Result<BatchCondition>::failure(
                QStringLiteral("filtro erro: esperava \"and\" ou \"or\" na posição %1, encontrou %2")
                    .arg(rest.position)
                    .arg(describeToken(rest)));
        }
        return BatchCondition{sql, m_bindings};
    }

private:
    // The tokenizer always ends the list with End and no path takes End, so peek never reads past
    // the list.
    const FilterToken& peek() const { return m_tokens.at(m_next); }
    const FilterToken& take() { return m_tokens.at(m_next++); }

    bool fail(const QString& detail, const FilterToken& token)
    {
        m_error = QStringLiteral("filtro erro: %1 na posição %2, encontrou %3")
                      .arg(detail)
                      .arg(token.position)
                      .arg(describeToken(token));
        return false;
    }

    // And binds tighter than or here as in SQL, so "a='1' or b='2' and c='3'" becomes "a = ? or b
    // = ? and c = ?" and keeps its meaning without extra parentheses.
    bool orList(QString& sql, int depth)
    {
        if (!andList(sql, depth))
            return false;
        while (isKeyword(peek(), QLatin1StringView("or"))) {
            take();
            QString right;
            if (!andList(right, depth))
                return false;
            sql += QStringLiteral(" or ") + right;
        }
        return true;
    }

    bool andList(QString& sql, int depth)
    {
        if (!factor(sql, depth))
            return false;
        while (isKeyword(peek(), QLatin1StringView("and"))) {
            take();
            QString right;
            if (!factor(right, depth))
                return false;
            sql += QStringLiteral(" and ") + right;
        }
        return true;
    }

    bool factor(QString& sql, int depth)
    {
        if (peek().kind != FilterToken::Kind::Open)
            return comparison(sql);
        const FilterToken& open = take();
        // Depth counts enclosing parentheses: the first "(" is checked at 0, so 32 levels pass and
        // the 33rd fails.
        if (depth >= MaxNesting) {
            m_error = QStringLiteral("filtro erro: parênteses demais na posição %1").arg(open.position);
            return false;
        }
        QString inner;
        if (!orList(inner, depth + 1))
            return false;
        if (peek().kind == FilterToken::Kind::End) {
            m_error = QStringLiteral("filtro erro: parêntese da posição %1 sem fechar").arg(open.position);
            return false;
        }
        if (peek().kind != FilterToken::Kind::Close)
            return fail(QStringLiteral("esperava \"and\", \"or\" ou \")\""), peek());
        take();
        // The parentheses are kept so the grouping the operator typed survives in the SQL.
        sql = u'(' + inner + u')';
        return true;
    }

    bool comparison(QString& sql)
    {
        const FilterToken& name = peek();
        // A bare and/or where a column should be, as in "and x='1'", fails here.
        if (name.kind != FilterToken::Kind::Word || isKeyword(name, QLatin1StringView("and")) ||
            isKeyword(name, QLatin1StringView("or"))) {
            return fail(QStringLiteral("esperava nome de coluna"), name);
        }
        const auto column = std::find_if(m_columns.cbegin(), m_columns.cend(), [&](const QString& c) {
            return c.compare(name.text, Qt::CaseInsensitive) == 0;
        });
        if (column == m_columns.cend()) {
            m_error = QStringLiteral("filtro erro: coluna desconhecida \"%1\" na posição %2")
                          .arg(name.text)
                          .arg(name.position);
            return false;
        }
        take();
        const FilterToken& op = peek();
        if (op.kind != FilterToken::Kind::Comparison)
            return fail(QStringLiteral("esperava operador de comparação após \"%1\"").arg(name.text), op);
        take();
        const FilterToken& value = peek();
        // An unquoted word after the operator, such as NA=1000, is refused with a hint to quote
        // it.
        if (value.kind == FilterToken::Kind::Word && !isKeyword(value, QLatin1StringView("and")) &&
            !isKeyword(value, QLatin1StringView("or"))) {
            m_error = QStringLiteral("filtro erro: valor sem aspas \"%1\" na posição %2; escreva '%1'")
                          .arg(value.text)
                          .arg(value.position);
            return false;
        }
        if (value.kind != FilterToken::Kind::Literal)
            return fail(QStringLiteral("esperava valor entre aspas"), value);
        take();
        // Both != and <> reach SQL as <>; the other operators pass through as typed.
        const QString sqlOp = op.text == QStringLiteral("!=") ? QStringLiteral("<>") : op.text;
        sql = *column + u' ' + sqlOp + QStringLiteral(" ?");
        m_bindings.append(value.text);
        return true;
    }

    // Held by reference, so the parser must not outlive the token and column lists;
    // parseBatchFilter uses it within one expression.
    const QList<FilterToken>& m_tokens;
    const QStringList& m_columns;
    qsizetype m_next = 0;
    QVariantList m_bindings;
    QString m_error;
};

} // namespace

Result<BatchCondition> parseBatchFilter(const QString& text, const QStringList& columns)
{
    const auto tokens = tokenizeFilter(text);
    if (!tokens)
        return Result<BatchCondition>::failure(tokens.error());
    return FilterParser(tokens.value(), columns).parse();
}

} // namespace corvela::batch
