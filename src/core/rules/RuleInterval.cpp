/*
 * Expands an interval typed as "a-b" into the dash-joined question numbers from a to b, and turns
 * each fault into its message and its notice. Faults are checked in a fixed order, so "x-y"
 * reports the first value and never reaches the second.
 */
#include "core/rules/RuleInterval.h"

#include "core/notify/Notifier.h"
#include "core/project/SheetTable.h"

#include <QStringList>

namespace corvela::rules {

Interval gerarIntervalo(QStringView text)
{
    const QList<QStringView> parts = text.split(u'-');
    // Exactly one dash is needed: "3" and "1-2-3" are Other, and so is a negative value such as
    // "-1-5", which splits into three parts.
    if (parts.size() != 2)
        return {{}, IntervalFault::Other};
    bool ok = false;
    const int first = parts.at(0).trimmed().toInt(&ok);
    if (!ok)
        return {{}, IntervalFault::FirstValue};
    const int last = parts.at(1).trimmed().toInt(&ok);
    if (!ok)
        return {{}, IntervalFault::SecondValue};
    // "7-3" is Reversed; equal values give one member, so "4-4" becomes "4".
    if (last < first)
        return {{}, IntervalFault::Reversed};
    // Leaf members are question numbers; anything else would only fill the row with noise.
    if (first < 1 || last > project::MaxQuestions)
        return {{}, IntervalFault::Other};
    QStringList members;
    // "2-5" yields "2-3-4-5".
    for (int q = first; q <= last; ++q)
        members.append(QString::number(q));
    return {members.join(u'-'), IntervalFault::None};
}

QString intervalMessage(IntervalFault fault)
{
    switch (fault) {
    case IntervalFault::None:
        return {};
    case IntervalFault::FirstValue:
        return QStringLiteral("inválido V1");
    case IntervalFault::SecondValue:
        return QStringLiteral("inválido V2");
    case IntervalFault::Reversed:
        return QStringLiteral("V1>V2");
    case IntervalFault::Other:
        return QStringLiteral("interlavo erro");
    }
    // Reached only for a value outside the enum's named cases.
    return {};
}

void notifyIntervalFault(IntervalFault fault, Notifier& notifier)
{
    // None shows nothing; Other goes to the error strip and the three value faults to a timed
    // note.
    switch (fault) {
    case IntervalFault::None:
        return;
    case IntervalFault::FirstValue:
    case IntervalFault::SecondValue:
    case IntervalFault::Reversed:
        notifier.mTempo(intervalMessage(fault), QStringLiteral("atenção"), Notice::Glance);
        return;
    case IntervalFault::Other:
        notifier.aviso({Notice::Error, intervalMessage(fault), Notice::Glance});
        return;
    }
}

} // namespace corvela::rules
