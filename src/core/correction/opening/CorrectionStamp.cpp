/*
 * Writes the correction stamp. One bound update sets `nfac` to the long stamp of the given moment
 * on the catalogue row whose `projr` equals the reference.
 */
#include "core/correction/opening/CorrectionStamp.h"

#include "core/codecs/TimeStamp.h"
#include "core/data/DataModule.h"
#include "core/project/CatalogueRow.h"

namespace corvela::correction {

Status stampCorrection(data::DataModule& module, const QString& reference, const QDateTime& moment)
{
    auto written = module.exec(data::Role::Data,
                               QStringLiteral("update ") + QLatin1String(project::CatalogueTable) +
                                   QStringLiteral(" set nfac=? where projr=?"),
                               {stamp::make(moment, stamp::Form::Long), reference});
    // Only a failed statement is an error: an update that matches no row still returns success.
    return written ? Status::success() : Status::failure(written.error());
}

} // namespace corvela::correction
