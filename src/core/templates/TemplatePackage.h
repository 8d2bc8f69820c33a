#pragma once

#include "core/common/Result.h"
#include "core/templates/ReadingTemplate.h"

#include <QByteArray>
#include <QByteArrayView>

namespace corvela::templates {

// The container entry of template packages, reading templates and report layouts alike.
inline const QByteArray kPackageEntry = QByteArrayLiteral("unica");

// The template package kept in `padrao`.`massa`: a packed blob whose entry "unica" holds the header
// table image, whose `massa` holds the regions' image, whose `objetos` each hold a region's grains.
// The key is the report-template key.
QByteArray packTemplate(const ReadingTemplate& tpl, QByteArrayView key);
// Opens a package. The stored layouts replace ours; the header must carry the grain and image
// sizes and the regions their keys, types and rectangles. Regions come back in ascending `ordem`
// with `clock` computed afresh from it. A template beyond the reader's limits (TemplateLimits.h)
// is refused.
Result<ReadingTemplate> unpackTemplate(QByteArrayView package, QByteArrayView key);

} // namespace corvela::templates
