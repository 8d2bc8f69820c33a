/*
 * Changes one digit of a card's booklet map with a single update, which splices the new digit into
 * the map after padding it on the server.
 */
#include "core/batch/ops/CardBooklet.h"

#include "core/batch/BatchLayout.h"
#include "core/batch/CardMaps.h"
#include "core/data/DataModule.h"

namespace corvela::batch {

Status setCardBooklet(data::DataModule& module, const QString& batchTable, const QString& na,
                      const QString& nfi, int position, QChar digit)
{
    if (position < 1 || position > MapLength)
        return Status::failure(QStringLiteral("folha inválida: ") + QString::number(position));
    if (digit < u'0' || digit > u'5')
        return Status::failure(QStringLiteral("caderno inválido: ") + digit);
    const QString padded =
        QStringLiteral("rpad(ifnull(cad,''),") + QString::number(MapLength) + QStringLiteral(",'0')");
    // For position 3 the new map is the first two characters, then the digit, then everything from
    // the fourth on. With digit 5, "21" pads to "2100000000" and becomes "2150000000".
    auto query = module.exec(
        data::Role::Data,
        QStringLiteral("update ") + batchTable + QStringLiteral(" set cad=concat(left(") + padded +
            QStringLiteral(",?),?,substring(") + padded + QStringLiteral(",?)) where na=? and nfi=?"),
        {position - 1, QString(digit), position + 1, na, nfi});
    return query ? Status::success() : Status::failure(query.error());
}

} // namespace corvela::batch
