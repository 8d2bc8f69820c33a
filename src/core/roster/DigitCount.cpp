/*
 * Works out how many digits a roster's student numbers have. The settings key is picked from the
 * table name, a stored count is read back, a count can be measured from the longest number in the
 * table, and a stepped count is clamped to 4..8 and written back.
 */
#include "core/roster/DigitCount.h"

#include "core/config/Settings.h"
#include "core/data/DataModule.h"

#include <QSqlQuery>

#include <algorithm>

namespace corvela::roster {

QString digitKey(const QString& table)
{
    // The 2 is tested before the 3, so a name holding both, such as "cad_23", maps to NUdigitos2.
    if (table.contains(u'2'))
        return QStringLiteral("NUdigitos2");
    if (table.contains(u'3'))
        return QStringLiteral("NUdigitos3");
    return QStringLiteral("NUdigitos1");
}

int configuredDigits(const Settings& settings, const QString& table)
{
    return settings.number(Settings::config(), digitKey(table));
}

int digitsOfData(data::DataModule& module, const QString& table)
{
    auto longest = module.exec(data::Role::Data, QStringLiteral("select max(char_length(na)) from ") + table +
                                                     QStringLiteral(" where (a<>'d' or a is null)"));
    if (!longest || !longest.value().next())
        return DefaultDigits;
    const int digits = longest.value().value(0).toInt();
    // A maximum of zero falls back to the default, and so does a null maximum from a table with no
    // matching rows, which toInt turns into 0.
    return digits > 0 ? digits : DefaultDigits;
}

int stepDigits(Settings& settings, const QString& table, int current, int step)
{
    // For example, current 8 with step +1 stays 8, and current 5 with step -3 becomes 4.
    const int digits = std::clamp(current + step, FewestDigits, MostDigits);
    settings.setNumber(Settings::config(), digitKey(table), digits);
    return digits;
}

QString digitsLabel(int digits)
{
    return QString::number(digits) + QStringLiteral(" digitos");
}

} // namespace corvela::roster
