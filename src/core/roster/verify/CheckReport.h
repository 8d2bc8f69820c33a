#pragma once

#include "core/notify/Notice.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace corvela::roster {

// One line of the "Avisos" box, told apart by what it means: all right (done), a problem to look
// into (action needed) or a fault (error).
struct ReportLine
{
    QString text;
    Notice::Kind kind = Notice::Done;

    bool operator==(const ReportLine&) const = default;
};

// What a check found: its lines and, when it found rows to show, the condition that selects them
// from the roster table (appended to "select * from " + table) with its values.
struct CheckReport
{
    QList<ReportLine> lines;
    bool problem = false;
    QString rowsCondition;
    QVariantList rowsBindings;
};

} // namespace corvela::roster
