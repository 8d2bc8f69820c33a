/*
 * Scans the typed filter once, left to right, into words, quoted values, comparison operators and
 * parentheses, each tagged with its 1-based starting position, and closes the list with an End
 * token placed one past the last character. The first character that fits none of these ends the
 * scan with an error naming it and its position, and an unclosed quote fails the same way.
 */
#include "core/batch/filter/FilterTokens.h"

namespace corvela::batch {

namespace {

bool isWordChar(QChar c)
{
    // ASCII only: accented letters fall to the unexpected-character error.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

using Tokens = Result<QList<FilterToken>>;

} // namespace

Tokens tokenizeFilter(const QString& text)
{
    QList<FilterToken> tokens;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        const int position = int(i) + 1;
        if (c.isSpace()) {
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < size && isWordChar(text.at(i)))
                ++i;
            tokens.append({FilterToken::Kind::Word, text.mid(start, i - start), position});
        } else if (c == u'\'') {
            QString value;
            // Inside quotes any character is kept as value text; a doubled quote adds a single
            // quote, so 'a''b' yields a'b.
            for (++i;; ++i) {
                if (i >= size) {
                    return Tokens::failure(
                        QStringLiteral("filtro erro: aspa sem fechar a partir da posição %1").arg(position));
                }
                if (text.at(i) != u'\'') {
                    value.append(text.at(i));
                } else if (i + 1 < size && text.at(i + 1) == u'\'') {
                    value.append(u'\'');
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            tokens.append({FilterToken::Kind::Literal, value, position});
        } else if (c == u'(' || c == u')') {
            tokens.append(
                {c == u'(' ? FilterToken::Kind::Open : FilterToken::Kind::Close, QString(c), position});
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            const QChar next = i + 1 < size ? text.at(i + 1) : QChar();
            // "<=", ">=", "<>" and "!=" take two characters; "=" always stands alone, so "=="
            // becomes two "=" tokens.
            const bool pair = next == u'=' || (c == u'<' && next == u'>');
            // "!" is accepted only as the start of "!=".
            if (c == u'!' && next != u'=') {
                return Tokens::failure(
                    QStringLiteral("filtro erro: caractere inesperado \"!\" na posição %1").arg(position));
            }
            const qsizetype length = (pair && c != u'=') ? 2 : 1;
            tokens.append({FilterToken::Kind::Comparison, text.mid(i, length), position});
            i += length;
        } else {
            return Tokens::failure(QStringLiteral("filtro erro: caractere inesperado \"%1\" na posição %2")
                                       .arg(c)
                                       .arg(position));
        }
    }
    // End sits at size+1, so errors at the end point just past the last character.
    tokens.append({FilterToken::Kind::End, QString(), int(size) + 1});
    return tokens;
}

QString describeToken(const FilterToken& token)
{
    switch (token.kind) {
    case FilterToken::Kind::End:
        return QStringLiteral("o fim do filtro");
    case FilterToken::Kind::Literal:
        return QStringLiteral("o valor '%1'").arg(token.text);
    default:
        return QStringLiteral("\"%1\"").arg(token.text);
    }
}

} // namespace corvela::batch
