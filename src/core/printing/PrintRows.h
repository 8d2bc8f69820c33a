#pragma once

#include "core/memtable/MemTable.h"

#include <QList>
#include <QString>

namespace corvela::printing {

// The question rows a sheet form prints: `clock` the position 1..n, `label` the number printed
// beside it, `grupo` the block it belongs to ("A" for the first block, then the number of the
// last question of the block before it).
MemTable questionRows(int count, int firstNumber, int blockSize);

// Questions sit in blocks of 5 on A5 paper and of 10 on A4 and A6.
int blockSize(const QString& paper);

// The first question number printed for sheet `index` (0-based) of the project: with sequential
// numbering on, it continues from the sheets before it.
int firstQuestion(const QList<int>& questionCounts, int index, bool sequential);
// "first..last", the caption of the numbering button.
QString numberingCaption(int first, int count);

// A5 sheets print two to a page and are cut and stacked: the page order `orpg` that makes the
// stack come out in roster order.
QList<int> twoUpOrder(int rowCount);

// Personalised prints of more than this many sheets ask first.
inline constexpr int ConfirmAbove = 200;

} // namespace corvela::printing
