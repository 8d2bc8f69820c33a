#pragma once

#include "core/common/Result.h"

#include <QImage>
#include <QString>

namespace corvela::forms {

// The QR symbol of a text (UTF-8): automatic version and error correction, 3x scale (6 pixels a
// module), black on white, no border and no quiet zone; the sheet layout leaves the room around it.
Result<QImage> qrImage(const QString& text);

} // namespace corvela::forms
