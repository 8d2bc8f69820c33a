/*
 * Builds a zero-padded text range condition on na from two typed numbers, checking digits, width
 * and order first.
 */
#include "core/batch/filter/NaRange.h"

#include <algorithm>

namespace corvela::batch {

namespace {

constexpr int MaxNaDigits = 10; // the width of the batch table's na column

bool allDigits(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

Result<BatchCondition> naRange(const QString& from, const QString& to, int digitCount)
{
    using R = Result<BatchCondition>;
    // Digit counts outside 1..10 are refused before any padding.
    if (digitCount < 1 || digitCount > MaxNaDigits)
        return R::failure(
            QStringLiteral("filtro erro: número de dígitos do na inválido: %1").arg(digitCount));
    // Surrounding spaces are dropped; an end left empty fails allDigits.
    QString ends[2] = {from.trimmed(), to.trimmed()};
    for (QString& end : ends) {
        if (!allDigits(end))
            return R::failure(QStringLiteral("filtro erro: na \"%1\" não é um número").arg(end));
        if (end.size() > digitCount) {
            return R::failure(
                QStringLiteral("filtro erro: na \"%1\" tem mais de %2 dígitos").arg(end).arg(digitCount));
        }
        // Padding before comparing makes text order match number order: with 7 digits, 999 and
        // 1000 become 0000999 and 0001000, which compare as 999 < 1000, while unpadded "999" sorts
        // after "1000".
        end = end.rightJustified(digitCount, u'0');
    }
    if (ends[0] > ends[1])
        return R::failure(
            QStringLiteral("filtro erro: na inicial %1 maior que na final %2").arg(ends[0], ends[1]));
    return BatchCondition{QStringLiteral("na >= ? and na <= ?"), {ends[0], ends[1]}};
}

} // namespace corvela::batch
