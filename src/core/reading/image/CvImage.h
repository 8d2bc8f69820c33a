#pragma once

#include <QImage>

#include <opencv2/core/mat.hpp>

namespace corvela::reading {

// The image as Format_RGB32, the reader's 32-bit bitmap: itself (shared, not copied) when it
// already is one, else a converted copy.
inline QImage rgb32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// OpenCV's view of a 32-bit image's pixels (blue, green, red, alpha), without a copy. Writing through
// it writes the image; the image must outlive the view.
inline cv::Mat bgraView(const QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

inline cv::Mat bgraView(QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

} // namespace corvela::reading
