#include "core/correction/ValueText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvela::correction {

namespace {

// The value text before the cut; gives its length.
int writeWholeText(const CodeValue& value, char* out, char separator)
{
    if (value.kind == CodeValue::Kind::Empty)
        return 0;
    const bool negative = value.tenths < 0;
    quint64 magnitude = negative ? quint64(-value.tenths) : quint64(value.tenths);
    char digits[ValueTextSize];
    int n = 0;
    if (value.kind == CodeValue::Kind::Tenths) {
        digits[n++] = char('0' + magnitude % 10);
        digits[n++] = separator;
    }
    magnitude /= 10;
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    int length = 0;
    if (negative)
        out[length++] = '-';
    while (n > 0)
        out[length++] = digits[--n];
    return length;
}

// The number the first ValueTextLength characters of a longer text stand for, in tenths: the cut
// always takes the decimal digit away, so what is left is a sign, digits and maybe the separator.
qint64 leadingTenths(const char* text)
{
    const bool negative = text[0] == '-';
    qint64 whole = 0;
    for (int i = negative ? 1 : 0; i < ValueTextLength && text[i] >= '0' && text[i] <= '9'; ++i)
        whole = whole * 10 + (text[i] - '0');
    return 10 * (negative ? -whole : whole);
}

} // namespace

int writeValueText(const CodeValue& value, char* out, char separator)
{
    return std::min(writeWholeText(value, out, separator), ValueTextLength);
}

CodeValue storedValue(const CodeValue& value)
{
    char text[ValueTextSize];
    if (writeWholeText(value, text, ',') <= ValueTextLength)
        return value;
    return {value.kind, leadingTenths(text)};
}

CodeValue formulaValue(std::optional<double> result)
{
    if (!result || !std::isfinite(*result))
        return CodeValue::oneDecimal(0);
    // Below this the tenths are exact whole numbers of a double and fit in 64 bits.
    constexpr double wholeTenthsLimit = 1e15;
    if (std::abs(*result) < wholeTenthsLimit)
        return storedValue(CodeValue::oneDecimal(qint64(std::nearbyint(*result * 10))));
    // Sixteen digits or more before the decimal mark: the cut keeps only leading digits.
    char text[512];
    std::snprintf(text, sizeof text, "%.0f", *result);
    return CodeValue::oneDecimal(leadingTenths(text));
}

QString valueText(const CodeValue& value)
{
    char text[ValueTextSize];
    return QString::fromLatin1(text, writeValueText(value, text));
}

QString formulaText(const CodeValue& value)
{
    char text[ValueTextSize];
    const CodeValue shown = value.isEmpty() ? CodeValue::oneDecimal(0) : value;
    return QString::fromLatin1(text, writeValueText(shown, text, '.'));
}

qint64 readTenths(QStringView text)
{
    const QString plain = text.trimmed().toString().replace(u',', u'.');
    if (plain.isEmpty())
        return 0;
    // Most texts are ours, with one decimal: read them exactly without going through a double.
    bool ok = false;
    const int dot = plain.indexOf(u'.');
    if (dot < 0) {
        const qint64 whole = plain.toLongLong(&ok);
        if (ok)
            return whole * 10;
    } else if (dot == plain.size() - 2 && dot > 0) {
        const qint64 whole = plain.left(dot).toLongLong(&ok);
        const QChar digit = plain.back();
        if (ok && digit.isDigit()) {
            const qint64 tenth = digit.digitValue();
            return plain.startsWith(u'-') ? whole * 10 - tenth : whole * 10 + tenth;
        }
    }
    const double number = QLocale::c().toDouble(plain, &ok);
    // A number no value text can hold counts as text that is not a number.
    if (!ok || !qIsFinite(number) || std::abs(number) > 1e15)
        return 0;
    return qint64(std::nearbyint(number * 10));
}

} // namespace corvela::correction
