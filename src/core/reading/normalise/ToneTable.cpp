/*
 * Turns the tone settings into a 256-entry lookup table and passes an image's colour channels
 * through it, so the per-value arithmetic runs once per table rather than once per pixel.
 */
#include "core/reading/normalise/ToneTable.h"

#include "core/common/Rounding.h"

#include <cmath>

namespace corvela::reading {

std::array<uchar, 256> toneTable(const ToneSettings& tone)
{
    // Gamma percent becomes an exponent: 0 gives k = 1, 100 gives 10^0.5 ≈ 3.16 and -100 about
    // 0.316.
    const float k = std::pow(10.0f, float(tone.gamma) / 200.0f);
    const float low = float(tone.low) / 255.0f;
    const float mid = float(tone.mid) / 255.0f;
    const float high = float(tone.high) / 255.0f;
    const float rangeLow = float(tone.rangeLow) / 255.0f;
    const float rangeHigh = float(tone.rangeHigh) / 255.0f;
    const float brightness = float(tone.brightness) / 100.0f;
    const float contrast = 1.0f + float(tone.contrast) / 100.0f;

    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const float v = float(i) / 255.0f;
        float r;
        if (v < low) {
            r = 0.0f;
        } else if (v > high) {
            r = 1.0f;
        } else {
            // Low, mid and high are mapped piecewise onto 0, 0.5 and 1; with the defaults 0, 127
            // and 255, v = 127/255 takes the upper branch and lands exactly on 0.5.
            float x = v < mid ? (v - low) / 2.0f / (mid - low) : (v - mid) / 2.0f / (high - mid) + 0.5f;
            // mid == high leaves 0/0 at v == high, the top of its half.
            if (std::isnan(x))
                x = 1.0f;
            const float y = std::pow(x, k);
            // Contrast scales around 0.5 and brightness shifts: contrast 100 makes the factor 2,
            // so y = 0.75 becomes 1.0 before the range clamp.
            r = brightness + contrast * (y - 0.5f) + 0.5f;
            if (r < rangeLow)
                r = rangeLow;
            else if (r > rangeHigh)
                r = rangeHigh;
        }
        table[size_t(i)] = uchar(qBound(0, roundEven(r * 255.0f), 255));
    }
    return table;
}

void applyToneTable(QImage& image, const std::array<uchar, 256>& table)
{
    // Other depths are converted to Format_RGB32 so every pixel is four bytes, of which the loop
    // rewrites the first three.
    if (image.depth() != 32)
        image.convertTo(QImage::Format_RGB32);
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = table[p[0]];
            p[1] = table[p[1]];
            p[2] = table[p[2]];
        }
    }
}

} // namespace corvela::reading
