#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

namespace corvela {

// The whole content of an input file chosen by a person or a command line. Only a regular file is
// read: a device such as /dev/zero never ends and a FIFO blocks until someone writes to it. A file
// larger than maxBytes is refused before anything is read, with a message saying so.
Result<QByteArray> readInputFile(const QString& path, qint64 maxBytes);

} // namespace corvela
