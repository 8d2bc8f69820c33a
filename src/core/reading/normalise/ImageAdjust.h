#pragma once

#include <QImage>

namespace corvela::reading {

// The colour and shape adjustments of a loaded sheet image, in the order the loader applies them.
// All work on 32-bit images (Format_RGB32).

// White balance, `times` passes: each pass scales each colour channel so that its highest value
// becomes 255. A channel that is black throughout is left alone.
void autoWhite(QImage& image, int times);

// Two levels: a pixel whose grey exceeds the threshold turns white, any other black. A threshold of
// -1 asks for Otsu's automatic threshold.
void twoLevel(QImage& image, int threshold);

// Cuts the given percentages of the width (left, right) and height (top, bottom) off the image. Cuts
// that leave nothing return the image as it is.
QImage cutMargins(const QImage& image, int left, int right, int top, int bottom);

// Turns the image by 90, 180 or 270 degrees counter-clockwise, the sense of the QR rotation, so a
// manual turn and an automatic one of the same angle agree. Other angles return the image as it is.
QImage rotateQuarter(const QImage& image, int degrees);

// A yellow outline over the image's edge, borderPercent of its width thick and centred on the
// rectangle (0, 0)-(W, H): it hides torn or dark scan edges that would pass for corner marks.
void drawFrame(QImage& image, int borderPercent);

} // namespace corvela::reading
