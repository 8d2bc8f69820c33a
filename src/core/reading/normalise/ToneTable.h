#pragma once

#include <QImage>

#include <array>

namespace corvela::reading {

// The tone adjustment: gamma, contrast and brightness in percent (-100 to 100) and the levels
// (low and mid 0 to 127, the others 0 to 255).
struct ToneSettings
{
    bool on = false;
    int gamma = 0;
    int contrast = 0;
    int brightness = 0;
    int low = 0;
    int mid = 127;
    int high = 255;
    int rangeLow = 0;
    int rangeHigh = 255;
};

// The lookup table of the tone adjustment, worked in single precision as the reader always has, so
// that a sheet adjusted today reads the same as one adjusted before.
std::array<uchar, 256> toneTable(const ToneSettings& tone);

// Passes red, green and blue of every pixel through the table; alpha is kept.
void applyToneTable(QImage& image, const std::array<uchar, 256>& table);

} // namespace corvela::reading
