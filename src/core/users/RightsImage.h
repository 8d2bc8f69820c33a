#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QStringList>

namespace corvela::rights_image {

// The rights a login holds, stored in its `massa` column as the image of a one-column table
// (`descr`, text of 30). An empty or null image means no rights.
QByteArray write(const QStringList& rights);
Result<QStringList> read(QByteArrayView image);

} // namespace corvela::rights_image
