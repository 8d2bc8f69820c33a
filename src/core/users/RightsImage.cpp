/*
 * Converts a list of right names to and from a one-column table image: write puts one row per
 * right, and read returns the non-null `descr` values in row order.
 */
#include "core/users/RightsImage.h"

#include "core/memtable/MemTableImage.h"

namespace corvela::rights_image {

QByteArray write(const QStringList& rights)
{
    MemTable table({{QStringLiteral("descr"), FieldType::Text, 30}});
    for (const QString& right : rights)
        table.appendRow({right});
    return memtable_image::write(table);
}

Result<QStringList> read(QByteArrayView image)
{
    if (image.isEmpty())
        return QStringList();
    auto table = memtable_image::read(image);
    if (!table)
        return Result<QStringList>::failure(table.error());
    const int column = table.value().fieldIndex(u"descr");
    // A readable image without a `descr` column is refused rather than read as no rights.
    if (column < 0)
        return Result<QStringList>::failure(QStringLiteral("File is corrupt."));
    QStringList rights;
    for (int row = 0; row < table.value().rowCount(); ++row)
        if (!table.value().isNull(row, column))
            rights.append(table.value().value(row, column).toString());
    return rights;
}

} // namespace corvela::rights_image
