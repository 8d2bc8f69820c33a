/*
 * Adjusts a sheet image in place or as a copy: white balance, two-level thresholding, margin
 * cropping, quarter turns and a drawn frame.
 */
#include "core/reading/normalise/ImageAdjust.h"

#include "core/common/Rounding.h"

#include <QPainter>
#include <QTransform>

#include <array>
#include <opencv2/imgproc.hpp>

namespace corvela::reading {

namespace {

QImage& asRgb32(QImage& image)
{
    // Each function below that reads scanlines directly relies on four bytes per pixel, in blue,
    // green, red order.
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    return image;
}

} // namespace

void autoWhite(QImage& image, int times)
{
    asRgb32(image);
    const int w = image.width();
    for (int pass = 0; pass < times; ++pass) {
        // Each pass stretches every channel so that its brightest value becomes 255: with a
        // highest of 200, a value of 150 becomes 191. A channel whose highest value is 0 is left
        // unchanged.
        std::array<int, 3> highest{};
        for (int y = 0; y < image.height(); ++y) {
            const uchar* p = image.constScanLine(y);
            for (int x = 0; x < w; ++x, p += 4)
                for (int c = 0; c < 3; ++c)
                    highest[size_t(c)] = qMax(highest[size_t(c)], int(p[c]));
        }
        std::array<std::array<uchar, 256>, 3> scale{};
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                scale[size_t(c)][size_t(v)] =
                    highest[size_t(c)] == 0 ? uchar(v)
                                            : uchar(qMin(255, roundEven(v * 255.0 / highest[size_t(c)])));
        for (int y = 0; y < image.height(); ++y) {
            uchar* p = image.scanLine(y);
            for (int x = 0; x < w; ++x, p += 4)
                for (int c = 0; c < 3; ++c)
                    p[c] = scale[size_t(c)][p[c]];
        }
    }
}

void twoLevel(QImage& image, int threshold)
{
    asRgb32(image);
    if (image.isNull())
        return;
    // The matrix shares the image's pixels, so the final conversion back to four channels writes
    // the result into the image itself.
    cv::Mat bgra(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    cv::Mat grey;
    cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
    // A negative threshold lets Otsu's method choose the level from the histogram.
    const int type = threshold < 0 ? cv::THRESH_BINARY | cv::THRESH_OTSU : cv::THRESH_BINARY;
    cv::threshold(grey, grey, threshold, 255, type);
    cv::cvtColor(grey, bgra, cv::COLOR_GRAY2BGRA);
}

QImage cutMargins(const QImage& image, int left, int right, int top, int bottom)
{
    const int w = image.width();
    const int h = image.height();
    const int x = roundEven(w * left / 100.0);
    const int y = roundEven(h * top / 100.0);
    // Margins are percentages of the image: with a width of 1000 and left and right margins of 5,
    // x = 50 and the kept width is 900. Margins that leave nothing return the image uncropped.
    const QRect keep(x, y, w - x - roundEven(w * right / 100.0), h - y - roundEven(h * bottom / 100.0));
    return keep.isEmpty() ? image : image.copy(keep);
}

QImage rotateQuarter(const QImage& image, int degrees)
{
    // Any other angle, including 0, returns the image unchanged.
    if (degrees != 90 && degrees != 180 && degrees != 270)
        return image;
    // Qt turns clockwise on screen for positive angles.
    return image.transformed(QTransform().rotate(-degrees));
}

void drawFrame(QImage& image, int borderPercent)
{
    const int w = image.width();
    const int pen = roundEven(w * borderPercent / 100.0);
    if (pen <= 0)
        return;
    QPainter painter(&image);
    painter.setPen(QPen(QColor(255, 255, 0), pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the image's edge, so only about half its width shows inside the image.
    // The square cap and miter join keep the corners filled.
    painter.drawRect(QRectF(0, 0, w, image.height()));
}

} // namespace corvela::reading
