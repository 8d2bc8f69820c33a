/*
 * Reads a Kelum answer file into import rows. It loads the saved memory table, looks up each
 * import field's column by name, and builds one ImportRow per table row in na order, with every
 * field read as text. A file without na or a fails with the file's name; any other missing field
 * gives empty strings.
 */
#include "core/batch/import/KelumFile.h"

#include "core/data/TableFile.h"

#include <QFileInfo>

namespace corvela::batch {

Result<QList<ImportRow>> readKelumFile(const QString& path)
{
    auto loaded = data::loadTableFile(path);
    if (!loaded)
        return Result<QList<ImportRow>>::failure(loaded.error());
    const MemTable& table = loaded.value();
    const int na = table.fieldIndex(u"na");
    const int answers = table.fieldIndex(u"a");
    if (na < 0 || answers < 0)
        return Result<QList<ImportRow>>::failure(QStringLiteral("arquivo Kelum sem os campos na e a: ") +
                                                 QFileInfo(path).fileName());

    // A field index below zero means the column is absent, so every row reads it as an empty
    // string instead of reading the table.
    const auto text = [&table](int row, int field) {
        return field < 0 ? QString() : table.value(row, field).toString();
    };
    const int ngi = table.fieldIndex(u"ngi");
    const int fr = table.fieldIndex(u"fr");
    const int gr = table.fieldIndex(u"gr");
    const int sl = table.fieldIndex(u"sl");
    const int tipo = table.fieldIndex(u"tipo");
    const int tc = table.fieldIndex(u"tc");
    const int x = table.fieldIndex(u"x");
    QList<ImportRow> rows;
    rows.reserve(table.rowCount());
    for (int row : table.ordered({SortKey{na}}))
        rows.append(ImportRow{text(row, na), text(row, ngi), text(row, fr), text(row, gr), text(row, sl),
                              text(row, tipo), text(row, tc), text(row, answers), text(row, x)});
    return rows;
}

} // namespace corvela::batch
