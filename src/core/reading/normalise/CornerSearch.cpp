/*
 * Finds a sheet's four corner marks by sliding a 5 x 5 probe over a window near each image corner.
 * cornerWindows places the windows and fcanto scores probe positions by mean darkness. findCorners
 * runs fcanto once per window in the order t1, t2, b1, b2 and turns each best probe into a corner
 * point, falling back to the previous sheet's corner when a window holds nothing dark.
 */
#include "core/reading/normalise/CornerSearch.h"

#include "core/common/Rounding.h"

#include <vector>

namespace corvela::reading {

namespace {

// 0 for white, 100 for black.
int darkness(const uchar* bgrx)
{
    // A pixel's r + g + b scaled onto 0..100 and inverted: a sum of 382 gives 100 - 50 = 50.
    return 100 - roundEven((bgrx[0] + bgrx[1] + bgrx[2]) * 100 / 765.0);
}

} // namespace

std::array<QRect, 4> cornerWindows(QSize image, int margin)
{
    // For a 1000 x 1400 image with margin 20: w = 130, h = 140, right = 850, bottom = 1240.
    const int w = roundEven(0.13 * image.width());
    const int h = roundEven(0.10 * image.height());
    const int right = image.width() - w - margin;
    const int bottom = image.height() - margin - h;
    return {QRect(margin, margin, w, h), QRect(right, margin, w, h), QRect(margin, bottom, w, h),
            QRect(right, bottom, w, h)};
}

CornerProbe fcanto(const QImage& image, const QRect& window, Corner corner, int pageIntensity)
{
    CornerProbe probe;
    // A window reaching outside a very small image is searched where it overlaps it.
    const QRect area = window.intersected(image.rect());
    const int w = area.width();
    const int h = area.height();
    // At least one probe position needs kProbeSide + 1 pixels, since the probe skips its first row
    // and column.
    if (w <= kProbeSide || h <= kProbeSide)
        return probe;

    // Darkness is computed once per pixel, so the 25-pixel sums of overlapping probes do not
    // recompute it.
    std::vector<int> dark(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(area.top() + y) + 4 * area.left();
        for (int x = 0; x < w; ++x)
            dark[size_t(y) * w + x] = darkness(line + 4 * x);
    }

    const bool top = corner == Corner::T1 || corner == Corner::T2;
    const bool left = corner == Corner::T1 || corner == Corner::B1;
    // Positions are relative to the searched area; the probe at (x0, y0) covers x0+1..x0+5, y0+1..y0+5.
    const int startY = top ? 0 : h - 1 - kProbeSide;
    const int stepY = top ? 1 : -1;
    const int startX = left ? 0 : w - 1 - kProbeSide;
    const int stepX = left ? 1 : -1;
    int above = 0;
    // Both loops run h - 5 and w - 5 positions, from 0 upward or from h - 6 (w - 6) downward, so
    // y0 + 5 and x0 + 5 never pass the last row or column.
    for (int row = 0, y0 = startY; row < h - kProbeSide; ++row, y0 += stepY) {
        for (int col = 0, x0 = startX; col < w - kProbeSide; ++col, x0 += stepX) {
            int sum = 0;
            for (int dy = 1; dy <= kProbeSide; ++dy) {
                const int* line = dark.data() + size_t(y0 + dy) * w + x0;
                for (int dx = 1; dx <= kProbeSide; ++dx)
                    sum += line[dx];
            }
            const int mean = roundEven(sum / double(kProbeSide * kProbeSide));
            // A strict comparison keeps the first position reached on a tie, which is the one
            // nearest the image corner.
            if (mean > probe.best) {
                probe.best = mean;
                probe.corner = area.topLeft() + QPoint(x0, y0);
            }
            if (mean > pageIntensity && ++above > 2 * kProbeSide)
                return probe;
        }
    }
    return probe;
}

CornerSearch findCorners(const QImage& image, int margin, int pageIntensity, const Corners& previous)
{
    // fcanto reads four bytes per pixel, so other formats are converted first.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    const std::array<QRect, 4> windows = cornerWindows(rgb.size(), margin);
    const std::array<Corner, 4> order{Corner::T1, Corner::T2, Corner::B1, Corner::B2};
    const std::array<QPoint, 4> before{previous.t1, previous.t2, previous.b1, previous.b2};
    std::array<QPoint, 4> points;
    CornerSearch search;
    for (size_t i = 0; i < 4; ++i) {
        const CornerProbe probe = fcanto(rgb, windows[i], order[i], pageIntensity);
        search.found[i] = probe.best > pageIntensity;
        // A best of 0 means every probe was pure white.
        if (!probe.dark()) {
            points[i] = before[i];
            continue;
        }
        const bool right = order[i] == Corner::T2 || order[i] == Corner::B2;
        const bool bottom = order[i] == Corner::B1 || order[i] == Corner::B2;
        // A right corner adds the probe side to x, so a probe at x0 = 40 gives x = 45.
        points[i] = probe.corner + QPoint(right ? kProbeSide : 0, bottom ? kProbeSide : 0);
    }
    search.corners = Corners{points[0], points[1], points[2], points[3]};
    return search;
}

} // namespace corvela::reading
