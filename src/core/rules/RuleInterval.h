#pragma once

#include <QString>
#include <QStringView>

namespace corvela {
class Notifier;
}

namespace corvela::rules {

enum class IntervalFault
{
    None,
    FirstValue,  // "inválido V1"
    SecondValue, // "inválido V2"
    Reversed,    // "V1>V2"
    Other,       // "interlavo erro"
};

struct Interval
{
    QString members; // a-(a+1)-...-b when there is no fault
    IntervalFault fault = IntervalFault::None;
};

// The interval box: "a-b" typed for a leaf row, both values question numbers.
Interval gerarIntervalo(QStringView text);
QString intervalMessage(IntervalFault fault);
// Bad or reversed values get a timed note, everything else the red strip.
void notifyIntervalFault(IntervalFault fault, Notifier& notifier);

} // namespace corvela::rules
