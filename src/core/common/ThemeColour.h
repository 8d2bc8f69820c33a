#pragma once

#include <QColor>

namespace corvela::theme {

// Hue, luminance and saturation on the 0..240 scale of the standard colour dialog; a grey has no
// hue and reports 160.
struct Hls
{
    int hue;
    int luminance;
    int saturation;
};

Hls toHls(const QColor& colour);
QColor fromHls(const Hls& hls);

// The theme colour with its luminance replaced (0..255 as the operator sets it, limited to the
// scale's 240).
QColor withLuminance(const QColor& colour, int luminance);

// One click on the luminance label: up 2 on the left button, down 2 on the right, within 0..255.
int stepLuminance(int luminance, bool up);

} // namespace corvela::theme
