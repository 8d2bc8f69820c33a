/*
 * Converts between RGB and an integer hue, luminance and saturation scale of 0..240, rounding each
 * division to nearest by adding half the divisor first. toHls and fromHls round-trip: pure red
 * becomes hue 0, luminance 120, saturation 240, and goes back to (255, 0, 0). withLuminance goes
 * through both to replace only the luminance. stepLuminance just moves the operator's value by 2
 * within 0..255.
 */
#include "core/common/ThemeColour.h"

#include <algorithm>

namespace corvela::theme {

namespace {

constexpr int HlsMax = 240;
constexpr int RgbMax = 255;
constexpr int Undefined = HlsMax * 2 / 3;

// One channel from the two levels fromHls computes: a ramp from n1 up to n2 over the first sixth
// of the circle, n2 up to half, a ramp back down until two thirds, then n1. Hue is first wrapped
// once into range.
int hueToRgb(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += HlsMax;
    if (hue > HlsMax)
        hue -= HlsMax;
    if (hue < HlsMax / 6)
        return n1 + ((n2 - n1) * hue + HlsMax / 12) / (HlsMax / 6);
    if (hue < HlsMax / 2)
        return n2;
    if (hue < HlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (HlsMax * 2 / 3 - hue) + HlsMax / 12) / (HlsMax / 6);
    return n1;
}

} // namespace

Hls toHls(const QColor& colour)
{
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    Hls out{};
    // The mean of the extremes, rescaled to 240 with rounding: red (255, 0, 0) gives 61455 / 510,
    // which is 120.
    out.luminance = ((cMax + cMin) * HlsMax + RgbMax) / (2 * RgbMax);
    if (cMax == cMin) {
        out.saturation = 0;
        out.hue = Undefined;
        return out;
    }
    const int sum = cMax + cMin;
    const int delta = cMax - cMin;
    // On the dark half the spread is divided by the sum; on the light half it is divided by the
    // sum's complement to 510.
    out.saturation = out.luminance <= HlsMax / 2
                         ? (delta * HlsMax + sum / 2) / sum
                         : (delta * HlsMax + (2 * RgbMax - sum) / 2) / (2 * RgbMax - sum);
    // Each delta is how far a channel falls below the maximum, in sixths of the circle (40 units):
    // red gives 0, 40 and 40, so its hue is 40 - 40 = 0.
    const int rDelta = ((cMax - r) * (HlsMax / 6) + delta / 2) / delta;
    const int gDelta = ((cMax - g) * (HlsMax / 6) + delta / 2) / delta;
    const int bDelta = ((cMax - b) * (HlsMax / 6) + delta / 2) / delta;
    if (r == cMax)
        out.hue = bDelta - gDelta;
    else if (g == cMax)
        out.hue = HlsMax / 3 + rDelta - bDelta;
    else
        out.hue = HlsMax * 2 / 3 + gDelta - rDelta;
    if (out.hue < 0)
        out.hue += HlsMax;
    if (out.hue > HlsMax)
        out.hue -= HlsMax;
    return out;
}

QColor fromHls(const Hls& hls)
{
    const int lum = std::clamp(hls.luminance, 0, HlsMax);
    const int sat = std::clamp(hls.saturation, 0, HlsMax);
    if (sat == 0) {
        const int v = lum * RgbMax / HlsMax;
        return QColor(v, v, v);
    }
    // m2 and m1 are the upper and lower channel levels. The three channels sit a third of the
    // circle (80) apart and are rescaled to 0..255.
    const int m2 = lum <= HlsMax / 2 ? (lum * (HlsMax + sat) + HlsMax / 2) / HlsMax
                                     : lum + sat - (lum * sat + HlsMax / 2) / HlsMax;
    const int m1 = 2 * lum - m2;
    auto channel = [&](int hue) {
        return std::clamp((hueToRgb(m1, m2, hue) * RgbMax + HlsMax / 2) / HlsMax, 0, RgbMax);
    };
    return QColor(channel(hls.hue + HlsMax / 3), channel(hls.hue), channel(hls.hue - HlsMax / 3));
}

QColor withLuminance(const QColor& colour, int luminance)
{
    Hls hls = toHls(colour);
    hls.luminance = std::clamp(luminance, 0, HlsMax);
    return fromHls(hls);
}

int stepLuminance(int luminance, bool up)
{
    return std::clamp(luminance + (up ? 2 : -2), 0, 255);
}

} // namespace corvela::theme
