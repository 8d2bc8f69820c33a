#include "core/reading/marks/GrainTest.h"

#include "core/common/Rounding.h"

#include <algorithm>

namespace corvela::reading {

QImage bitmap32(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

int pixelDarkness(int r, int g, int b, int paper)
{
    const int darkness = 100 - roundEven((r + g + b) * 100.0 / std::max(paper, 1));
    return std::clamp(darkness, 0, 100);
}

int grainDarkness(const QImage& image, int left, int top, QSize grain, int dy, int dxAdjust, int dyAdjust,
                  int paper)
{
    const int w = grain.width();
    const int h = grain.height();
    if (w <= 0 || h <= 0)
        return 0;
    const QImage bits = bitmap32(image);
    const int cx = left + dxAdjust + roundEven(w / 2.0);
    const int cy = top + dy + roundEven(h / 2.0) + dyAdjust;
    // Rows cy, cy+1, cy-1, cy+2, ... and columns likewise: the order does not change the mean.
    const QRect block(cx - (w - 1) / 2, cy - (h - 1) / 2, w, h);
    // Pixels beyond the bitmap are never read: they are left out of the mean, so a grain cut by the
    // edge is judged on what is inside, and a grain wholly outside reads as paper (0).
    const QRect inside = block & bits.rect();
    if (inside.isEmpty())
        return 0;
    int sum = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(bits.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            sum += pixelDarkness(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), paper);
    }
    return roundEven(double(sum) / (inside.width() * inside.height()));
}

int checkRef(const QImage& image, QRect region, int intmar)
{
    const QImage bits = bitmap32(image);
    const int height = region.height();
    // Each row's five pixels x = L+W+6 .. L+W+10 are a one-row grain five wide.
    const int barLeft = region.left() + region.width() + 6;
    int darkRows = 0;
    for (int i = 0; i <= height; ++i) {
        const int darkness = grainDarkness(bits, barLeft, region.top() + i, QSize(5, 1), 0, 0, 0);
        if (checkMarca(darkness, intmar) && ++darkRows == 2) {
            const int offset = roundEven(height / 2.0) - i - 2;
            return height < offset ? 0 : offset;
        }
    }
    return 0;
}

} // namespace corvela::reading
