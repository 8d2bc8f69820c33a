#pragma once

#include "core/memtable/MemTable.h"

#include <QList>
#include <QString>

namespace corvela {
class Notifier;
}

namespace corvela::rules {

inline constexpr int PainterCellLimit = 120;

struct PainterCell
{
    QString text;
    bool painted = false;
};

enum class PainterFault
{
    None,
    NoValues,     // "defina valores para esta linha"
    InvalidLevel, // "NV não válido"
};

struct PainterCells
{
    QList<PainterCell> cells;
    PainterFault fault = PainterFault::None;
};

// The cells the item painter offers for a rule row: questions 1..qta of a leaf's sheet, the codes
// of the inner items for the root, the codes of the leaves for an inner item; the row's current
// members come painted. questionCounts[i] is the question count of sheet i + 1.
PainterCells painterCells(const MemTable& rules, int row, const QList<int>& questionCounts);
// The members the painted cells stand for, in cell order.
QString paintedMembers(const QList<PainterCell>& cells);
void notifyPainterFault(PainterFault fault, Notifier& notifier);

} // namespace corvela::rules
