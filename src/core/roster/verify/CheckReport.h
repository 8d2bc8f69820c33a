#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace corvela::roster {

// One line of the "Avisos" box, in its colour name ("verde" all right, "amarelo" or "vermelho"
// problems).
struct ReportLine
{
    QString text;
    QString colour;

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
