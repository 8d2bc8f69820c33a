#include "core/reading/normalise/QrRotation.h"

#include "core/common/Rounding.h"
#include "core/reading/normalise/ImageAdjust.h"

#include <array>

namespace corvela::reading {

namespace {

// lerQr brings images wider than this to this width first and takes the crop in those pixels.
constexpr int kQrMaxWidth = 2000;

QSize decodedSize(QSize size)
{
    if (size.width() <= kQrMaxWidth)
        return size;
    return QSize(kQrMaxWidth, roundEven(double(size.height()) * kQrMaxWidth / size.width()));
}

} // namespace

QrRotation giradorQr(QImage& image)
{
    const QSize size = decodedSize(image.size());
    const int w = size.width();
    const int h = size.height();
    const int halfW = roundEven(w / 2.0);
    const int halfH = roundEven(h / 2.0);
    // Where the code lies when the sheet was turned by the angle that brings it back.
    const std::array<std::pair<QRect, int>, 4> tries{{
        {QRect(0, 0, halfW, roundEven(h / 3.0)), 0},
        {QRect(halfW, 0, halfW, halfH), 90},
        {QRect(halfW, halfH, halfW, halfH), 180},
        {QRect(0, halfH, halfW, halfH), 270},
    }};
    QrRotation rotation;
    for (const auto& [crop, angle] : tries) {
        rotation.qr = lerQr(image, QrPurpose::Corta, crop);
        if (!rotation.qr.found)
            continue;
        rotation.angle = angle;
        rotation.caption = QString::number(angle) + u'%';
        if (angle != 0)
            image = rotateQuarter(image, angle);
        return rotation;
    }
    rotation.caption = QStringLiteral("e");
    return rotation;
}

} // namespace corvela::reading
