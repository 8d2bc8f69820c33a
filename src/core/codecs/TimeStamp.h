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

// Long stamps, each later than the one before it: when the clock has not moved on by a unit (8.64
// ms) since the last stamp, the next unit is handed out without waiting. A burst of stamps runs
// ahead of the clock by a unit a stamp and the clock catches up when the burst ends.
class DistinctGenerator
{
public:
    using Clock = std::function<QDateTime()>;

    DistinctGenerator();
    explicit DistinctGenerator(Clock clock);

    QString next();

private:
    Clock m_clock;
    qint64 m_last = -1; // units since the epoch's midnight
};

} // namespace corvela::stamp
