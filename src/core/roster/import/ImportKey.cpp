/*
 * Converts the import key between its enum, its column name and its configured text, and steps it
 * for the switch.
 */
#include "core/roster/import/ImportKey.h"

namespace corvela::roster {

QString keyField(ImportKey key)
{
    switch (key) {
    case ImportKey::Ngi:
        return QStringLiteral("ngi");
    case ImportKey::Cpf:
        return QStringLiteral("cpf");
    case ImportKey::Na:
        // Na falls through to the return after the switch, which also covers any value outside the
        // enum.
        break;
    }
    return QStringLiteral("na");
}

ImportKey keyFromText(const QString& text)
{
    const QString key = text.trimmed().toLower();
    if (key == u"ngi")
        return ImportKey::Ngi;
    if (key == u"cpf")
        return ImportKey::Cpf;
    return ImportKey::Na;
}

ImportKey nextKey(ImportKey key)
{
    switch (key) {
    case ImportKey::Na:
        return ImportKey::Ngi;
    case ImportKey::Ngi:
        return ImportKey::Cpf;
    case ImportKey::Cpf:
        // Cpf falls through to the final return, wrapping back to Na.
        break;
    }
    return ImportKey::Na;
}

} // namespace corvela::roster
