#pragma once

#include "core/reading/normalise/CornerSearch.h"

#include <QImage>

#include <optional>

namespace corvela::reading {

// The four printed corner squares found by their shape: solid, square-ish dark blobs with paper
// around them, the nearest to each corner of the image. Used when the probe search gives corners
// that make no sheet: on a photo the desk around the sheet, or light falling off towards a corner,
// is as dark as a mark to a fixed threshold, while the squares still stand out from the paper
// next to them. Nothing when any of the four is missing.
std::optional<Corners> findCornerSquares(const QImage& image);

} // namespace corvela::reading
