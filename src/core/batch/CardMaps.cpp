/*
 * Builds a card's ten-position sheet and booklet maps and brings stored maps and answers to fixed
 * widths.
 */
#include "core/batch/CardMaps.h"

namespace corvela::batch {

QString emptySheetMap()
{
    return QString(MapLength, u'.');
}

QString emptyBookletMap()
{
    return QString(MapLength, u'0');
}

QString markPosition(const QString& map, QChar fill, int position, QChar value)
{
    QString padded = map.leftJustified(MapLength, fill);
    if (position >= 1 && position <= MapLength)
        padded[position - 1] = value;
    return padded;
}

QString answerString(const QString& answers, int questionCount)
{
    // Truncation is on, so extra answers are cut off as well as missing ones padded.
    return answers.leftJustified(questionCount, u' ', true);
}

} // namespace corvela::batch
