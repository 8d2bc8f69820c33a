#include "core/reading/normalise/Warp.h"

#include "core/common/Rounding.h"
#include "core/reading/image/CvImage.h"

#include <QLineF>

#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace corvela::reading {

namespace {

// t1, t2, b2, b1: clockwise from the top-left, the order the rectangle's corners are given in.
std::array<cv::Point2f, 4> quadOf(const Corners& c)
{
    return {cv::Point2f(float(c.t1.x()), float(c.t1.y())), cv::Point2f(float(c.t2.x()), float(c.t2.y())),
            cv::Point2f(float(c.b2.x()), float(c.b2.y())), cv::Point2f(float(c.b1.x()), float(c.b1.y()))};
}

std::array<cv::Point2f, 4> rectOf(int w, int h)
{
    return {cv::Point2f(0, 0), cv::Point2f(float(w), 0), cv::Point2f(float(w), float(h)),
            cv::Point2f(0, float(h))};
}

void whiten(QImage& image, int y, int x0, int count)
{
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(line + x0, line + x0 + count, qRgb(255, 255, 255));
}

void whitenFirstRowAndColumn(QImage& image)
{
    whiten(image, 0, 0, image.width());
    for (int y = 1; y < image.height(); ++y)
        whiten(image, y, 0, 1);
}

// How much darker than the paper beside it the frame's edge may be, in darkness points, and in how
// many stretches each edge is measured.
constexpr int kEdgeDarkness = 25;
constexpr int kEdgeStretches = 8;

// The paper in a block: the brightest tenth of its pixels, as an r + g + b sum.
int paperLevel(const QImage& image, const QRect& block)
{
    std::array<int, 766> histogram{};
    int count = 0;
    for (int y = block.top(); y <= block.bottom(); y += 2) {
        const uchar* p = image.constScanLine(y) + 4 * block.left();
        for (int x = block.left(); x <= block.right(); x += 2, p += 8, ++count)
            ++histogram[size_t(p[0] + p[1] + p[2])];
    }
    int seen = 0;
    for (int level = 765; level > 0; --level)
        if ((seen += histogram[size_t(level)]) * 10 >= count)
            return std::max(level, 1);
    return 1;
}

// Mean darkness (0 paper, 100 black) of a block of pixels, against paper of the given level.
int meanDarkness(const QImage& image, const QRect& block, int paper = 765)
{
    qint64 sum = 0;
    for (int y = block.top(); y <= block.bottom(); ++y) {
        const uchar* p = image.constScanLine(y) + 4 * block.left();
        for (int x = block.left(); x <= block.right(); ++x, p += 4)
            sum += p[0] + p[1] + p[2];
    }
    const qint64 n = qint64(block.width()) * block.height();
    return std::max(0, 100 - roundEven(double(sum) * 100 / (double(paper) * double(n))));
}

double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

bool convex(const Corners& c)
{
    const std::array<QPointF, 4> q{c.t1, c.t2, c.b2, c.b1};
    int positive = 0;
    int negative = 0;
    for (size_t i = 0; i < 4; ++i) {
        const double turn = cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]);
        positive += turn > 0;
        negative += turn < 0;
    }
    return positive == 4 || negative == 4;
}

} // namespace

// The reader used to warp to a rectangle sized from the quadrilateral's sides and then resample that
// to the template size without a filter. One perspective warp straight to the template size is the
// same geometry with a single resampling: thin marks are not dropped by a second nearest-pixel pass,
// and it costs one pass over the pixels instead of two.
QImage warpCelular(const QImage& image, const Corners& corners, QSize tpl)
{
    QImage out(tpl, QImage::Format_RGB32);
    if (out.isNull() || image.isNull())
        return out;
    const QImage source = rgb32(image);
    const std::array<cv::Point2f, 4> from = quadOf(corners);
    const std::array<cv::Point2f, 4> to = rectOf(tpl.width(), tpl.height());
    cv::Mat target = bgraView(out);
    try {
        const cv::Mat transform = cv::getPerspectiveTransform(from.data(), to.data());
        cv::warpPerspective(bgraView(source), target, transform, target.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255, 255));
    } catch (const cv::Exception&) {
        // Corners that span no area give no transform; the white page fails checkWarp.
        out.fill(Qt::white);
    }
    whitenFirstRowAndColumn(out);
    return out;
}

QImage warpEscaner(const QImage& image, const Corners& corners, QSize tpl)
{
    QImage out(tpl, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::white);
    const int halfW = roundEven(tpl.width() / 2.0);
    const int halfH = roundEven(tpl.height() / 2.0);
    if (image.isNull() || halfW < 2 || halfH < 2 || tpl.width() < 2 || tpl.height() < 2)
        return out;
    const QImage source = rgb32(image);
    const int sw = source.width();
    const int sh = source.height();

    const std::array<cv::Point2f, 4> from = rectOf(halfW, halfH);
    const std::array<cv::Point2f, 4> to = quadOf(corners);
    cv::Mat m;
    try {
        m = cv::getPerspectiveTransform(from.data(), to.data());
    } catch (const cv::Exception&) {
        return out;
    }
    const auto at = [&](int r, int c) { return m.at<double>(r, c); };

    // Positions in 1/256 of a pixel; weights multiply to 1/65536.
    constexpr int kOne = 256;
    QImage scratch(halfW, halfH, QImage::Format_RGB32);
    for (int y = 0; y < halfH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(scratch.scanLine(y));
        for (int x = 0; x < halfW; ++x) {
            const double d = at(2, 0) * x + at(2, 1) * y + at(2, 2);
            const double u = (at(0, 0) * x + at(0, 1) * y + at(0, 2)) / d;
            const double v = (at(1, 0) * x + at(1, 1) * y + at(1, 2)) / d;
            if (!(u >= 0 && v >= 0 && u < sw && v < sh)) {
                line[x] = qRgb(0, 0, 0);
                continue;
            }
            const int fu = int(u * kOne);
            const int fv = int(v * kOne);
            const int ix = fu / kOne;
            const int iy = fv / kOne;
            const int fx = fu % kOne;
            const int fy = fv % kOne;
            const int ix1 = qMin(ix + 1, sw - 1);
            const int iy1 = qMin(iy + 1, sh - 1);
            const uchar* r0 = source.constScanLine(iy);
            const uchar* r1 = source.constScanLine(iy1);
            const int w00 = (kOne - fx) * (kOne - fy);
            const int w10 = fx * (kOne - fy);
            const int w01 = (kOne - fx) * fy;
            const int w11 = fx * fy;
            std::array<int, 3> c{};
            for (int k = 0; k < 3; ++k)
                c[size_t(k)] = (r0[4 * ix + k] * w00 + r0[4 * ix1 + k] * w10 + r1[4 * ix + k] * w01 +
                                r1[4 * ix1 + k] * w11 + kOne * kOne / 2) /
                               (kOne * kOne);
            line[x] = qRgb(c[2], c[1], c[0]);
        }
    }

    // Stretch the scratch's (1, 1)-(halfW, halfH) onto (1, 1)-(Wima, Hima), nearest pixel.
    for (int y = 1; y < tpl.height(); ++y) {
        const int sy = 1 + int(qint64(y - 1) * (halfH - 1) / (tpl.height() - 1));
        const auto* from = reinterpret_cast<const QRgb*>(scratch.constScanLine(sy));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 1; x < tpl.width(); ++x)
            line[x] = from[1 + int(qint64(x - 1) * (halfW - 1) / (tpl.width() - 1))];
    }
    return out;
}

WarpCheck checkWarp(const QImage& normalised, const Corners& corners, QSize tpl, int pageIntensity)
{
    if (!convex(corners))
        return {false, QStringLiteral("cantos não formam um quadrilátero")};

    const double top = QLineF(corners.t1, corners.t2).length();
    const double bottom = QLineF(corners.b1, corners.b2).length();
    const double left = QLineF(corners.t1, corners.b1).length();
    const double right = QLineF(corners.t2, corners.b2).length();
    const double aspect = double(tpl.width()) / tpl.height();
    // Each side against the mean of its opposite side and of what the other two give through the
    // template's aspect: a corner caught on a stain bends two sides at once.
    const std::array<std::pair<double, double>, 4> sides{{
        {top, (bottom + (left + right) / 2 * aspect) / 2},
        {bottom, (top + (left + right) / 2 * aspect) / 2},
        {left, (right + (top + bottom) / 2 / aspect) / 2},
        {right, (left + (top + bottom) / 2 / aspect) / 2},
    }};
    // A phone tilted by 20 degrees makes the far side a quarter shorter than the near one.
    for (const auto& [length, expected] : sides)
        if (std::abs(length - expected) > 0.40 * expected)
            return {false, QStringLiteral("cantos fora de proporção")};

    const QImage image = rgb32(normalised);
    const int w = image.width();
    const int h = image.height();
    if (w < 22 || h < 22)
        return {false, QStringLiteral("imagem pequena demais")};
    // Pixels 3..10 in from each corner: inside the printed corner squares, clear of row and column 0.
    const std::array<QRect, 4> blocks{
        QRect(QPoint(3, 3), QPoint(10, 10)), QRect(QPoint(w - 11, 3), QPoint(w - 4, 10)),
        QRect(QPoint(3, h - 11), QPoint(10, h - 4)), QRect(QPoint(w - 11, h - 11), QPoint(w - 4, h - 4))};
    const std::array<const char*, 4> names{"t1", "t2", "b1", "b2"};
    for (size_t i = 0; i < 4; ++i)
        if (meanDarkness(image, blocks[i]) <= pageIntensity)
            return {false, QStringLiteral("sem marca no canto ") + QLatin1String(names[i])};
    // Nothing is printed along the frame between the corner squares: an edge darker than the paper
    // next to it means corners caught on the desk around a photo or on a scanner's border, not on the
    // printed squares. Each stretch of an edge is measured against the paper just inside it, so light
    // falling off across a photo is no edge, and a shadow crossing the edge darkens only a stretch or
    // two, never most of it.
    const int reach = std::min(60, std::min(w, h) / 4);
    const std::array<QRect, 4> edges{QRect(QPoint(w * 15 / 100, 3), QPoint(w - w * 15 / 100, 10)),
                                     QRect(QPoint(w * 15 / 100, h - 11), QPoint(w - w * 15 / 100, h - 4)),
                                     QRect(QPoint(3, h * 15 / 100), QPoint(10, h - h * 15 / 100)),
                                     QRect(QPoint(w - 11, h * 15 / 100), QPoint(w - 4, h - h * 15 / 100))};
    const std::array<QPoint, 4> inwards{QPoint(0, 1), QPoint(0, -1), QPoint(1, 0), QPoint(-1, 0)};
    for (size_t e = 0; e < 4; ++e) {
        const QRect& edge = edges[e];
        const bool horizontal = edge.width() > edge.height();
        int darkStretches = 0;
        for (int k = 0; k < kEdgeStretches; ++k) {
            const int from = (horizontal ? edge.width() : edge.height()) * k / kEdgeStretches;
            const int to = (horizontal ? edge.width() : edge.height()) * (k + 1) / kEdgeStretches - 1;
            const QRect stretch = horizontal
                                      ? QRect(edge.left() + from, edge.top(), to - from + 1, edge.height())
                                      : QRect(edge.left(), edge.top() + from, edge.width(), to - from + 1);
            // The paper beside it: the stretch widened inwards to `reach` pixels from the image edge.
            const QPoint in = inwards[e];
            const QRect beside = stretch.united(
                stretch.translated(in * (reach - (horizontal ? stretch.height() : stretch.width()))));
            if (meanDarkness(image, stretch, paperLevel(image, beside)) > kEdgeDarkness)
                ++darkStretches;
        }
        if (darkStretches * 2 > kEdgeStretches)
            return {false, QStringLiteral("borda escura entre os cantos")};
    }
    return {true, {}};
}

} // namespace corvela::reading
