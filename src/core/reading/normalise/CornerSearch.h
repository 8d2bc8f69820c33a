#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

namespace corvela::reading {

// The four corner marks of a sheet in image pixels: t1 top-left, t2 top-right, b1 bottom-left,
// b2 bottom-right.
struct Corners
{
    QPoint t1, t2, b1, b2;
};

enum class Corner
{
    T1,
    T2,
    B1,
    B2
};

// The side of the square probe that looks for a corner mark.
inline constexpr int kProbeSide = 5;

// The windows in which each corner mark is looked for, in the order t1, t2, b1, b2: 13 % of the
// width by 10 % of the height, `margin` pixels in from the image's corners.
std::array<QRect, 4> cornerWindows(QSize image, int margin);

struct CornerProbe
{
    QPoint corner; // the probe position of the best mean
    int best = 0;  // its mean darkness, 0 to 100
    bool dark() const { return best > 0; }
};

// The darkest probe position of one window, searched from the window's edge nearest the image
// corner inwards, so that the first rows and columns of the mark win ties. The search stops once
// more than ten positions were darker than the page intensity: the mark has then been crossed.
// The image is 32-bit (Format_RGB32 or ARGB32).
CornerProbe fcanto(const QImage& image, const QRect& window, Corner corner, int pageIntensity);

struct CornerSearch
{
    Corners corners;
    // Whether each corner's best mean exceeded the page intensity; a corner that did not may be a
    // stain or the previous sheet's corner, not a mark.
    std::array<bool, 4> found{};
};

// All four corners. The right corners are moved by the probe width and the bottom ones by its height,
// to the outer edge of the mark. A window with nothing darker than white keeps the previous corner.
CornerSearch findCorners(const QImage& image, int margin, int pageIntensity, const Corners& previous);

} // namespace corvela::reading
