#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

namespace corvela {

// Writes a whole file beside the old one and renames it over only when every byte is on disk: a full
// disk leaves the old file as it was and fails, saying why. A short write counts as a failure (the
// system reports a disk that fills up in the middle of a write as a write of fewer bytes).
Status saveWholeFile(const QString& path, const QByteArray& bytes);

} // namespace corvela
