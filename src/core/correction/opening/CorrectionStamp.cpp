#include "correction/opening/CorrectionStamp.h"

#include "codecs/TimeStamp.h"
#include "data/DataModule.h"
#include "project/CatalogueRow.h"

namespace corvela::correction {

Status stampCorrection(data::DataModule& module, const QString& reference, const QDateTime& moment)
{
    auto written = module.exec(data::Role::Data,
                               QStringLiteral("update ") + QLatin1String(project::CatalogueTable) +
                                   QStringLiteral(" set nfac=? where projr=?"),
                               {stamp::make(moment, stamp::Form::Long), reference});
    return written ? Status::success() : Status::failure(written.error());
}

} // namespace corvela::correction
