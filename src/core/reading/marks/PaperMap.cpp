#include "core/reading/marks/PaperMap.h"

#include "core/reading/image/CvImage.h"
#include "core/reading/marks/GrainTest.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace corvela::reading {

namespace {

constexpr int kScale = 4;
// A black area is not paper: below this the figures would only grow without meaning.
constexpr int kDarkestPaper = 255;

} // namespace

PaperMap::PaperMap(const QImage& sheet, QSize mark)
{
    if (sheet.width() < kScale || sheet.height() < kScale)
        return;
    const QImage bits = rgb32(sheet);
    cv::Mat small;
    cv::resize(bgraView(bits), small, cv::Size(bits.width() / kScale, bits.height() / kScale), 0, 0,
               cv::INTER_AREA);
    cv::Mat sum(small.size(), CV_16U);
    for (int y = 0; y < small.rows; ++y) {
        const uchar* p = small.ptr<uchar>(y);
        auto* s = sum.ptr<ushort>(y);
        for (int x = 0; x < small.cols; ++x, p += 4)
            s[x] = ushort(p[0] + p[1] + p[2]);
    }
    // A filled mark is at most a little larger than its grain; the closing's reach must get past
    // its middle to the paper around it.
    const int reach = int(std::ceil(0.65 * std::max(mark.width(), mark.height()) / kScale));
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * reach + 1, 2 * reach + 1));
    cv::Mat level;
    cv::morphologyEx(sum, level, cv::MORPH_CLOSE, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    cv::blur(level, level, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    m_width = level.cols;
    m_height = level.rows;
    m_level.resize(size_t(m_width) * size_t(m_height));
    for (int y = 0; y < m_height; ++y)
        std::copy_n(level.ptr<ushort>(y), m_width, m_level.begin() + ptrdiff_t(y) * m_width);
}

int PaperMap::at(QPoint pixel) const
{
    if (m_level.empty())
        return kWhitePaper;
    const int x = std::clamp(pixel.x() / kScale, 0, m_width - 1);
    const int y = std::clamp(pixel.y() / kScale, 0, m_height - 1);
    return std::max(int(m_level[size_t(y) * size_t(m_width) + size_t(x)]), kDarkestPaper);
}

} // namespace corvela::reading
