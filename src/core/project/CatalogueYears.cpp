/*
 * Year helpers for the catalogue: stepping the year switch no further than the current year, and
 * reading the save year out of a date text.
 */
#include "core/project/CatalogueYears.h"

#include <QDate>

#include <algorithm>

namespace corvela::project {

int stepYear(int year, int step, int currentYear)
{
    return std::min(year + step, currentYear);
}

QString yearOfSave(const QString& nfa, int currentYear)
{
    const QString day = nfa.trimmed().left(10);
    // The first ten characters are tried year-first, then day-first, and the first valid parse
    // wins.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")}) {
        const QDate date = QDate::fromString(day, format);
        if (date.isValid())
            return QString::number(date.year());
    }
    return QString::number(currentYear);
}

} // namespace corvela::project
