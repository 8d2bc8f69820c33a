#include "roster/import/ColumnMap.h"

namespace corvela::roster {

namespace {

// Columns A to Z.
constexpr int kHeaderColumns = 26;

} // namespace

int ColumnMap::sheetColumn(QStringView field) const
{
    for (const MappedColumn& mapped : columns)
        if (mapped.column.name == field)
            return mapped.sheetColumn;
    return -1;
}

QStringList ColumnMap::recognised() const
{
    QStringList lines;
    for (const MappedColumn& mapped : columns)
        lines << mapped.column.name + QStringLiteral(" col:") + QString::number(mapped.sheetColumn);
    return lines;
}

Result<ColumnMap> mapColumns(const QStringList& header, const QList<RosterColumn>& roster, ImportKey key)
{
    const QString keyName = keyField(key);
    ColumnMap map;
    map.key = key;
    for (const RosterColumn& column : roster) {
        int found = -1;
        for (int i = 0; i < qMin<int>(header.size(), kHeaderColumns) && found < 0; ++i)
            if (header.at(i).trimmed().toLower() == column.name)
                found = i;
        if (found < 0)
            continue;
        if (column.name == keyName)
            map.columns.prepend({column, found});
        else
            map.columns.append({column, found});
    }
    if (!map.has(keyName))
        return Result<ColumnMap>::failure(QStringLiteral("coluna ") + keyName +
                                          QStringLiteral(" não localizada"));
    return map;
}

} // namespace corvela::roster
