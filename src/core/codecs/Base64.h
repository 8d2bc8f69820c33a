#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QByteArrayView>

namespace corvela::base64 {

// RFC 2045 alphabet with "=" fill, one line.
QByteArray encode(QByteArrayView data);
// Line breaks and blanks between groups are skipped, as mail encoders insert them; any other
// character outside the alphabet, or a wrong fill, is an error.
Result<QByteArray> decode(QByteArrayView text);

} // namespace corvela::base64
