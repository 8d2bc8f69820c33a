/*
 * Picks a QDate pattern by comparing the lower-cased kind against five fixed words in turn, and
 * formats the date with the first that matches.
 */
#include "core/common/DateText.h"

namespace corvela {

QString pegaData(const QString& kind, const QDate& date)
{
    const QString k = kind.toLower();
    if (k == u"ano")
        return date.toString(QStringLiteral("yyyy"));
    if (k == u"mes")
        return date.toString(QStringLiteral("MM"));
    if (k == u"dia")
        return date.toString(QStringLiteral("dd"));
    if (k == u"amd")
        return date.toString(QStringLiteral("yyyyMMdd"));
    if (k == u"full")
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    return QStringLiteral("---");
}

} // namespace corvela
