/*
 * Interprets one keystroke typed into a rule row's level field and upper-cases a typed code. A
 * level is a single character, 0 to 9 or A to P, and each valid key replaces the whole value.
 */
#include "core/rules/LevelInput.h"

namespace corvela::rules {

namespace {

constexpr QChar Enter = u'\r';
constexpr QChar Backspace = u'\b';

bool isLevelKey(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'P');
}

} // namespace

LevelTyping typeLevel(QStringView current, QChar typed)
{
    // A level of "R" is locked: no key, not even Backspace, changes it.
    if (current == u"R")
        return {current.toString(), std::nullopt};
    if (typed == Enter || typed == u'\n')
        return {current.toString(), std::nullopt};
    // Backspace clears the whole level, since it holds at most one character.
    if (typed == Backspace)
        return {QString(), std::nullopt};
    const QChar upper = typed >= u'a' && typed <= u'p' ? typed.toUpper() : typed;
    if (isLevelKey(upper))
        return {QString(upper), std::nullopt};
    // Any other key leaves the level as it was and comes with an error notice.
    return {current.toString(),
            Notice{Notice::Error, QStringLiteral("valores [0..9] ou [A..P]"), Notice::Glance}};
}

QString typedCode(QStringView typed)
{
    return typed.toString().toUpper();
}

} // namespace corvela::rules
