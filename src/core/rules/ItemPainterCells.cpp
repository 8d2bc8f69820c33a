/*
 * Works out which cells the item painter shows for a rule row and which start painted, turns
 * painted cells back into a member string and shows the notice for a fault. The cells depend on
 * the row's level: questions for a leaf, inner-item codes for the root, leaf codes for an inner
 * item. Cells come from the row's member list and become members again through paintedMembers.
 */
#include "core/rules/ItemPainterCells.h"

#include "core/notify/Notifier.h"
#include "core/project/ProjectNames.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleSheet.h"

#include <QStringList>

#include <functional>

namespace corvela::rules {

namespace {

QList<PainterCell> codesOf(const MemTable& rules, const std::function<bool(const QString&)>& levelWanted,
                           const QStringList& members)
{
    QList<PainterCell> cells;
    // Rows are scanned in table order and scanning stops once PainterCellLimit cells are
    // collected.
    for (int row = 0; row < rules.rowCount() && cells.size() < PainterCellLimit; ++row) {
        if (!levelWanted(rules.text(row, rule_field::level)))
            continue;
        const QString code = rules.text(row, rule_field::code);
        cells.append({code, members.contains(code)});
    }
    return cells;
}

} // namespace

PainterCells painterCells(const MemTable& rules, int row, const QList<int>& questionCounts)
{
    // A row index outside the table is reported as NoValues, not as an invalid level.
    if (row < 0 || row >= rules.rowCount())
        return {{}, PainterFault::NoValues};
    const QString level = rules.text(row, rule_field::level);
    const QStringList members = memberList(rules.text(row, rule_field::members));
    PainterCells result;
    if (level.isEmpty()) {
        result.fault = PainterFault::NoValues;
    } else if (isLeafLevel(level)) {
        // The leaf's sheet comes from the first character of its level; a sheet beyond
        // questionCounts gives 0 questions and so ends as NoValues.
        const int sheet = project::sheetIndex(level.at(0));
        const int count = sheet >= 1 && sheet <= questionCounts.size() ? questionCounts.at(sheet - 1) : 0;
        // Never more than PainterCellLimit question cells, whatever the sheet's count.
        for (int q = 1; q <= std::min(count, PainterCellLimit); ++q)
            result.cells.append({QString::number(q), members.contains(QString::number(q))});
    } else if (isRootLevel(level)) {
        result.cells = codesOf(rules, isInnerLevel, members);
    } else if (isInnerLevel(level)) {
        result.cells = codesOf(rules, isLeafLevel, members);
    } else {
        result.fault = PainterFault::InvalidLevel;
    }
    // A valid level that produced no cells, such as a root with no inner items, is turned into
    // NoValues.
    if (result.fault == PainterFault::None && result.cells.isEmpty())
        result.fault = PainterFault::NoValues;
    return result;
}

QString paintedMembers(const QList<PainterCell>& cells)
{
    QStringList members;
    for (const PainterCell& cell : cells)
        if (cell.painted)
            members.append(cell.text);
    // Cells "1", "2", "3" with the first and last painted give "1-3".
    return members.join(u'-');
}

void notifyPainterFault(PainterFault fault, Notifier& notifier)
{
    switch (fault) {
    case PainterFault::None:
        return;
    case PainterFault::NoValues:
        notifier.aviso({Notice::Error, QStringLiteral("defina valores para esta linha"), Notice::Glance});
        return;
    case PainterFault::InvalidLevel:
        notifier.aviso({Notice::Error, QStringLiteral("NV não válido"), Notice::ShortRead});
        return;
    }
}

} // namespace corvela::rules
