#pragma once

#include "core/notify/Notice.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace corvela::rules {

// What a key typed in the level column leaves there.
struct LevelTyping
{
    QString level;
    // Set when the key is refused, for the screen that caused it to show; the level is then the one
    // the row had.
    std::optional<Notice> refusal;
};

// One key typed on a row whose level is `current`: "0".."9" and "A".."P" become the level ("a".."p"
// upper-cased), backspace empties it, Enter leaves it; an essay component row stays "R" whatever is
// typed. Any other key is refused.
LevelTyping typeLevel(QStringView current, QChar typed);

// Item codes are kept in upper case, whatever the operator types.
QString typedCode(QStringView typed);

} // namespace corvela::rules
