#include "core/data/LostLink.h"

#include <QList>
#include <QSqlError>
#include <QStringList>

namespace corvela::data {

namespace {

// MySQL client errors 2006 (server has gone away) and 2013 (lost connection during query), which
// the MariaDB ODBC driver passes on as its native codes too; FreeTDS read failure 20004, write
// failure 20006 and unexpected end of stream 20017, all reported with SQLSTATE 08S01.
bool isLostLinkCode(QStringView code)
{
    static const QStringList codes{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("20004"),
                                   QStringLiteral("20006"), QStringLiteral("20017")};
    return codes.contains(code.trimmed());
}

} // namespace

bool isLostLink(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    // Newer Qt joins the codes of every diagnostic record with ';' and appends the SQLSTATEs to
    // the database text; older Qt gives one code and no state.
    for (QStringView code : QStringView(error.nativeErrorCode()).split(u';'))
        if (isLostLinkCode(code))
            return true;
    return error.databaseText().contains(QLatin1String("08S01"));
}

bool isRead(const QString& sql)
{
    QStringView text = QStringView(sql).trimmed();
    while (text.startsWith(u'('))
        text = text.mid(1).trimmed();
    if (!text.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return false;
    return text.size() == 6 || !(text.at(6).isLetterOrNumber() || text.at(6) == u'_');
}

} // namespace corvela::data
