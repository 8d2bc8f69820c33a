#pragma once

#include "core/report/BandLayout.h"

#include <QStringList>

namespace corvela {
class MemTable;
}

namespace corvela::report {

// Rows x columns of a source: the distinct values of the row and column fields in the order they
// first appear, each cell the cell field of the first row with that pair (empty when none).
struct CrossTabGrid
{
    QStringList rows;
    QStringList columns;
    QList<QStringList> cells; // [row][column]
};

CrossTabGrid buildCrossTab(const CrossTabSetup& setup, const MemTable& table);

// One line of framed cells: the head cell, then one cell per text.
BandOutput crossTabLine(const CrossTabSetup& setup, const QString& head, const QStringList& cells,
                        double height);

} // namespace corvela::report
