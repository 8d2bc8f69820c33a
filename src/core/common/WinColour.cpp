/*
 * Builds a new list of the twenty palette colours on each call. Each colour is packed by fromRgb
 * into the stored order, with red in the low byte.
 */
#include "core/common/WinColour.h"

namespace corvela::win_colour {

QList<int> palette()
{
    return {fromRgb(0, 128, 255),   fromRgb(82, 133, 163),  fromRgb(0, 221, 0),     fromRgb(0, 221, 221),
            fromRgb(165, 53, 255),  fromRgb(255, 0, 0),     fromRgb(255, 147, 0),   fromRgb(237, 225, 3),
            fromRgb(221, 3, 252),   fromRgb(180, 97, 14),   fromRgb(69, 182, 78),   fromRgb(26, 26, 255),
            fromRgb(0, 128, 0),     fromRgb(149, 0, 0),     fromRgb(128, 128, 255), fromRgb(193, 185, 32),
            fromRgb(120, 120, 120), fromRgb(255, 128, 192), fromRgb(119, 105, 135), fromRgb(112, 130, 6)};
}

} // namespace corvela::win_colour
