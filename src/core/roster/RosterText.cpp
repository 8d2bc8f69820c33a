/*
 * Makes operator text quote-free, and backtick-quotes column names for SQL statements.
 */
#include "core/roster/RosterText.h"

namespace corvela::roster {

QString withoutQuotes(QString text)
{
    return text.replace(u'\'', u'´');
}

QString quotedColumn(const QString& name)
{
    return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`';
}

} // namespace corvela::roster
