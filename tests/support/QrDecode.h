#pragma once

#include <QImage>
#include <QStringList>

namespace corvela::test {

// The texts of the QR symbols ZBar finds in an image. `margin` pixels of white are put around it
// first, as paper stands around a symbol printed without its quiet zone.
QStringList decodeQr(const QImage& image, int margin = 30);

} // namespace corvela::test
