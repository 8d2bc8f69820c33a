/*
 * Small text helpers for imported values: they extract ASCII digits, undo a whole number read as a
 * float, and pad with zeros on the left.
 */
#include "core/roster/import/ImportText.h"

#include <QRegularExpression>

namespace corvela::roster {

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

QString digitsOnly(const QString& text)
{
    const QString digits = digitsOf(text);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString wholeNumberText(const QString& text)
{
    // Only digits, a dot and all zeros match: "12.0" gives "12", while "12.5" and "-3.0" stay as
    // they are.
    static const QRegularExpression floatOfWhole(QStringLiteral("^(\\d+)\\.0+$"));
    const auto match = floatOfWhole.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

QString padNumber(const QString& digits, int width)
{
    return digits.rightJustified(width, u'0');
}

} // namespace corvela::roster
