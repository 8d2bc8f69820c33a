#pragma once

#include "common/Result.h"
#include "roster/import/ImportKey.h"
#include "roster/import/RosterColumns.h"

#include <QStringList>

namespace corvela::roster {

// Which sheet column feeds which roster column: the key column first, then the others in the
// roster's order.
struct MappedColumn
{
    RosterColumn column;
    int sheetColumn = -1;
};

struct ColumnMap
{
    ImportKey key = ImportKey::Na;
    QList<MappedColumn> columns;

    bool has(QStringView field) const { return sheetColumn(field) >= 0; }
    int sheetColumn(QStringView field) const;
    // "header col:index" for every recognised column ("colunas reconhecidas").
    QStringList recognised() const;
};

// Headers are read from the first row, columns A to Z, trimmed and lower-cased; one equal to a roster
// column maps to it. A sheet without the key column is refused.
Result<ColumnMap> mapColumns(const QStringList& header, const QList<RosterColumn>& roster, ImportKey key);

} // namespace corvela::roster
