#pragma once

#include <QColor>
#include <QList>

namespace corvela::win_colour {

// Colours are stored as the integers the original tables hold: red in the low byte, then green,
// then blue (0x00BBGGRR).
constexpr int fromRgb(int red, int green, int blue)
{
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

inline QColor toColor(int stored)
{
    return QColor(stored & 0xFF, stored >> 8 & 0xFF, stored >> 16 & 0xFF);
}

inline int fromColor(const QColor& colour)
{
    return fromRgb(colour.red(), colour.green(), colour.blue());
}

inline constexpr int White = fromRgb(255, 255, 255);
inline constexpr int Grey = fromRgb(128, 128, 128);
inline constexpr int Silver = fromRgb(192, 192, 192);

// The twenty one-click colours of the subject and rule colour choosers, in swatch order.
QList<int> palette();

} // namespace corvela::win_colour
