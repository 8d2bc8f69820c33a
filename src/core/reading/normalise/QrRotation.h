#pragma once

#include "core/reading/QrReader.h"

#include <QImage>
#include <QString>

namespace corvela::reading {

struct QrRotation
{
    int angle = -1; // 0, 90, 180 or 270 counter-clockwise; -1 when no quadrant held a readable code
    QrResult qr;
    QString caption; // the angle followed by "%", or "e"
};

// Finds the sheet's QR code in one of the image's quadrants and turns the image so the code sits at
// the top left, where it is printed. The image is left as it is when no quadrant gives a code.
QrRotation giradorQr(QImage& image);

} // namespace corvela::reading
