#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QByteArrayView>

namespace corvela::zlib {

// The whole input in zlib format (RFC 1950 around deflate) at level 9.
QByteArray compress(QByteArrayView data);
// Inflates a whole zlib stream; a damaged or truncated stream is an error, never a partial result.
Result<QByteArray> decompress(QByteArrayView data);

} // namespace corvela::zlib
