#pragma once

#include "core/reading/normalise/CornerSearch.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace corvela::reading {

// The photo warp: the quadrilateral t1, t2, b2, b1 of the image becomes the template's upright
// rectangle (tpl: Wima x Hima). Row 0 and column 0 of the result are white.
QImage warpCelular(const QImage& image, const Corners& corners, QSize tpl);

// The scanner warp: computed at half the template size, each pixel taken by bilinear interpolation
// from where the quadrilateral puts it (black outside the image), then stretched to the template
// size. Row 0 and column 0 of the result are white.
QImage warpEscaner(const QImage& image, const Corners& corners, QSize tpl);

struct WarpCheck
{
    bool ok = false;
    QString reason; // why the warp is not to be trusted; empty when ok
};

// Whether a normalised image can be read: the corners form a convex quadrilateral whose sides agree,
// within 25 %, with the template's proportions, and each corner of the normalised image holds a
// printed corner mark darker than the page intensity.
WarpCheck checkWarp(const QImage& normalised, const Corners& corners, QSize tpl, int pageIntensity);

} // namespace corvela::reading
