#include "core/spreadsheet/CellText.h"

#include <cmath>

namespace corvela::spreadsheet {

QString numberText(double value)
{
    // Beyond 2^53 a double no longer holds every whole number, so the digits would be invented.
    constexpr double wholeLimit = 9007199254740992.0;
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < wholeLimit)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QDate serialDate(double serial, bool from1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // 31/12/9999
        return {};
    const qint64 day = qint64(std::floor(serial));
    if (from1904)
        return QDate(1904, 1, 1).addDays(day);
    // Serial 60 is the phantom 29/02/1900; the days before it are one off from the real calendar.
    if (day < 60)
        return QDate(1899, 12, 31).addDays(day);
    return QDate(1899, 12, 30).addDays(day);
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString isoDateText(const QString& iso)
{
    const QDate date = QDate::fromString(iso.left(10), Qt::ISODate);
    if (!date.isValid() || (iso.size() > 10 && iso.at(10) != u' ' && iso.at(10) != u'T'))
        return iso;
    return dateText(date);
}

} // namespace corvela::spreadsheet
