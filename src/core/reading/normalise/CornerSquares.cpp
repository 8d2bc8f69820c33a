#include "core/reading/normalise/CornerSquares.h"

#include "core/reading/image/CvImage.h"

#include <array>
#include <cmath>
#include <limits>
#include <opencv2/imgproc.hpp>

namespace corvela::reading {

namespace {

// How far in from each image corner a square is looked for: a tilted phone moves the far corners
// of the sheet well inside the picture.
constexpr double kReachX = 0.32;
constexpr double kReachY = 0.26;
// A corner square is 2 to 4 % of the sheet's width; perspective and framing widen the range.
constexpr double kMinSide = 0.010;
constexpr double kMaxSide = 0.080;
constexpr double kMinFill = 0.70;

struct Candidate
{
    cv::Point outer; // the square's vertex towards the image corner
    double distance = std::numeric_limits<double>::max();
};

// The square nearest to one image corner within its reach, in the binary image of dark pixels.
std::optional<cv::Point> squareNear(const cv::Mat& dark, int corner)
{
    const int w = dark.cols;
    const int h = dark.rows;
    const bool right = corner == 1 || corner == 3;
    const bool bottom = corner >= 2;
    const int rw = int(w * kReachX);
    const int rh = int(h * kReachY);
    const cv::Rect reach(right ? w - rw : 0, bottom ? h - rh : 0, rw, rh);
    const cv::Mat window = dark(reach);
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(window, labels, stats, centroids, 8, CV_32S);
    const double minSide = kMinSide * w;
    const double maxSide = kMaxSide * w;
    const cv::Point imageCorner(right ? w : 0, bottom ? h : 0);
    Candidate best;
    for (int label = 1; label < count; ++label) {
        const int bx = stats.at<int>(label, cv::CC_STAT_LEFT);
        const int by = stats.at<int>(label, cv::CC_STAT_TOP);
        const int bw = stats.at<int>(label, cv::CC_STAT_WIDTH);
        const int bh = stats.at<int>(label, cv::CC_STAT_HEIGHT);
        const int area = stats.at<int>(label, cv::CC_STAT_AREA);
        if (bw < minSide || bh < minSide || bw > maxSide || bh > maxSide)
            continue;
        if (bw > 2 * bh || bh > 2 * bw || area < kMinFill * bw * bh)
            continue;
        // A blob cut by the edge of the picture is the desk or the sheet's shadow, not a mark.
        const int gx = reach.x + bx;
        const int gy = reach.y + by;
        if (gx <= 1 || gy <= 1 || gx + bw >= w - 1 || gy + bh >= h - 1)
            continue;
        // The vertex towards the image corner: the blob's pixel that goes furthest that way.
        cv::Point outer;
        int bestScore = std::numeric_limits<int>::min();
        for (int y = by; y < by + bh; ++y) {
            const int* row = labels.ptr<int>(y);
            for (int x = bx; x < bx + bw; ++x) {
                if (row[x] != label)
                    continue;
                const int score = (right ? x : -x) + (bottom ? y : -y);
                if (score > bestScore) {
                    bestScore = score;
                    outer = cv::Point(reach.x + x + (right ? 1 : 0), reach.y + y + (bottom ? 1 : 0));
                }
            }
        }
        const double distance = std::hypot(outer.x - imageCorner.x, outer.y - imageCorner.y);
        if (distance < best.distance)
            best = {outer, distance};
    }
    if (best.distance == std::numeric_limits<double>::max())
        return std::nullopt;
    return best.outer;
}

} // namespace

std::optional<Corners> findCornerSquares(const QImage& image)
{
    if (image.width() < 50 || image.height() < 50)
        return std::nullopt;
    const QImage source = rgb32(image);
    cv::Mat grey;
    cv::cvtColor(bgraView(source), grey, cv::COLOR_BGRA2GRAY);
    // Dark against the neighbourhood rather than against a fixed level, so that light falling off
    // across a photo leaves the squares dark and the paper light.
    int block = std::max(15, int(source.width() * 0.06)) | 1;
    cv::Mat dark;
    cv::adaptiveThreshold(grey, dark, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, block, 20);
    std::array<cv::Point, 4> found;
    for (int corner = 0; corner < 4; ++corner) {
        const auto point = squareNear(dark, corner);
        if (!point)
            return std::nullopt;
        found[size_t(corner)] = *point;
    }
    const auto qpoint = [](cv::Point p) { return QPoint(p.x, p.y); };
    return Corners{qpoint(found[0]), qpoint(found[1]), qpoint(found[2]), qpoint(found[3])};
}

} // namespace corvela::reading
