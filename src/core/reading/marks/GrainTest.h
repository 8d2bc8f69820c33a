#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace corvela::reading {

// Red + green + blue of pure white: the paper the darkness figures are defined against.
inline constexpr int kWhitePaper = 765;

// The image as rows of 32-bit pixels, the form every grain test reads: the image itself (shared,
// not copied) when it already is one, else a converted copy.
QImage bitmap32(const QImage& image);

// Darkness of a pixel, 0 (paper) to 100 (black): 100 - round((r + g + b) * 100 / paper), halves to
// even, clamped to 0..100. `paper` is the r + g + b of the paper around it; with pure white it is
// the reader's own figure.
int pixelDarkness(int r, int g, int b, int paper = kWhitePaper);

// Mean darkness of the grain whose top-left corner is (left, top): a block of grain.height() rows by
// grain.width() columns centred on (left + dxAdjust + round(w / 2), top + dy + round(h / 2) +
// dyAdjust), the extra row or column below or right of the centre when the count is even.
int grainDarkness(const QImage& image, int left, int top, QSize grain, int dy, int dxAdjust, int dyAdjust,
                  int paper = kWhitePaper);

// A grain is marked when it is darker than the mark intensity; equal is not enough.
inline bool checkMarca(int darkness, int intmar)
{
    return darkness > intmar;
}

// The reference offset of a region: where a dark reference bar just right of the region starts,
// measured against the region's middle. 0 when there is no such bar.
int checkRef(const QImage& image, QRect region, int intmar);

} // namespace corvela::reading
