#pragma once

#include "core/common/Result.h"

#include <QList>
#include <QString>

namespace corvela::batch {

struct FilterToken
{
    enum class Kind
    {
        Word,       // a run of ASCII letters, digits and underscores: a column, "and", "or" or a bare value
        Literal,    // a quoted value; text holds it without quotes, '' already made one quote
        Comparison, // = <> != < <= > >=
        Open,
        Close,
        End,
    };

    Kind kind = Kind::End;
    QString text;
    int position = 0; // 1-based, in characters of the typed filter
};

// Splits the typed filter into tokens, always ending with an End token. Anything outside the few
// characters a condition needs (";", "-", "`", "#", "/", "\"" ...) is refused here, so comments and
// statement separators never get as far as the parser.
Result<QList<FilterToken>> tokenizeFilter(const QString& text);

// How a token is named in an error message.
QString describeToken(const FilterToken& token);

} // namespace corvela::batch
