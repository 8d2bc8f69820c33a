#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace corvela::stamp {

// Upper-case hexadecimal: the day number (days since 30/12/1899, local date) in 4 digits, then the
// fraction of the day. Text of this form sorts in time order.
enum class Form
{
    Short, // 9 characters: fraction x 1 000 000 in 5 digits
    Long,  // 10 characters: fraction x 10 000 000 in 6 digits
};

enum class Part
{
    Date,
    Time,
    Both
};

QString make(const QDateTime& moment, Form form);
QString shortStamp();
QString longStamp();

// "D" date, "T" time, "F" both; anything else is rejected by the caller.
bool partFromCode(const QString& code, Part* part);

// Date "dd/mm/yyyy", time "hh:mm:ss", or both separated by a blank. A text too short for its form
// (or not hexadecimal) gives "s/registro".
QString decode(const QString& stamp, Part part, Form form);
// The form a stored stamp of this length was written in: 10 or more characters are long stamps.
Form formOfLength(qsizetype length);

// Long stamps that differ from the last one this generator returned: when the clock gives the same
// value, wait 1 ms and read it again, up to 50 times.
class DistinctGenerator
{
public:
    using Clock = std::function<QDateTime()>;
    using Sleep = std::function<void(int ms)>;

    DistinctGenerator();
    DistinctGenerator(Clock clock, Sleep sleep);

    QString next();

private:
    Clock m_clock;
    Sleep m_sleep;
    QString m_last;
};

} // namespace corvela::stamp
