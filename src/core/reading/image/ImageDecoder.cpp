/*
 * Turns image files and bytes into Format_RGB32 images under a pixel limit and a file-size limit.
 * decodeImage sends bytes that start like a JPEG to turbojpeg, which can decode at a reduced scale
 * straight into the QImage. Everything else, and CMYK JPEGs, goes to Qt's reader and is flattened
 * on white. downscaleNearest then brings an image, possibly decoded at a reduced scale, to the
 * reading width.
 */
#include "core/reading/image/ImageDecoder.h"

#include "core/common/InputFile.h"
#include "core/common/Rounding.h"
#include "core/reading/image/CvImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <memory>
#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>

namespace corvela::reading {

namespace {

using TurboHandle = std::unique_ptr<void, int (*)(tjhandle)>;

bool isJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xff && uchar(bytes[1]) == 0xd8 && uchar(bytes[2]) == 0xff;
}

bool tooLarge(qint64 width, qint64 height)
{
    // The qint64 product cannot overflow: 12000 x 9000 is 108 million pixels and is rejected.
    return width * height > kMaxImagePixels;
}

QString tooLargeMessage(qint64 width, qint64 height)
{
    return QStringLiteral("imagem grande demais: %1 x %2").arg(width).arg(height);
}

QImage onWhite(const QImage& image)
{
    // With alpha, the image is painted over white so that transparent pixels come out as paper.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

Result<QImage> decodeWithQt(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt's own limit (256 MB) is below what the pixel limit allows for a 32-bit image.
    reader.setAllocationLimit(int(kMaxImagePixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    // The header's size rejects an oversized image before any decoding. When the header gives no
    // valid size, only the check after reading applies.
    if (size.isValid() && tooLarge(size.width(), size.height()))
        return Result<QImage>::failure(tooLargeMessage(size.width(), size.height()));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return Result<QImage>::failure(QStringLiteral("imagem ilegível: ") + reader.errorString());
    if (tooLarge(image.width(), image.height()))
        return Result<QImage>::failure(tooLargeMessage(image.width(), image.height()));
    return onWhite(image);
}

// Straight into the pixels of the QImage: turbojpeg writes blue, green, red and an opaque fourth byte,
// which is Format_RGB32 as it lies in memory, so no conversion or copy follows.
// The smallest of turbojpeg's scales that keeps the width at least minWidth.
tjscalingfactor scaleFor(int width, int minWidth)
{
    // The search starts from 1/1, the full width, and only factors below one can replace it. For a
    // width of 4000 and minWidth 1000, 1/2 gives 2000 and 1/4 gives 1000, while 1/8 gives 500 and
    // is too narrow, so 1/4 is chosen.
    tjscalingfactor best{1, 1};
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num < f.denom && TJSCALED(width, f) >= minWidth && TJSCALED(width, f) < TJSCALED(width, best))
            best = f;
    }
    return best;
}

Result<QImage> decodeJpeg(const QByteArray& bytes, int minWidth)
{
    const TurboHandle handle(tjInitDecompress(), tjDestroy);
    if (!handle)
        return Result<QImage>::failure(QStringLiteral("imagem ilegível: ") +
                                       QString::fromUtf8(tjGetErrorStr2(nullptr)));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    // A header cut short can come back as a success with no size.
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colourspace) != 0 ||
        width <= 0 || height <= 0)
        return Result<QImage>::failure(QStringLiteral("imagem ilegível: ") +
                                       QString::fromUtf8(tjGetErrorStr2(handle.get())));
    if (tooLarge(width, height))
        return Result<QImage>::failure(tooLargeMessage(width, height));
    // turbojpeg cannot turn CMYK into BGRX; Qt's reader can.
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK)
        return decodeWithQt(bytes);

    // Scaling applies only when a minimum is asked for and the image is wider than it.
    if (minWidth > 0 && width > minWidth) {
        const tjscalingfactor scale = scaleFor(width, minWidth);
        width = TJSCALED(width, scale);
        height = TJSCALED(height, scale);
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return Result<QImage>::failure(QStringLiteral("imagem sem memória"));
    // The pitch is the QImage's bytesPerLine, so turbojpeg writes each row where the image expects
    // it.
    if (tjDecompress2(handle.get(), data, size, image.bits(), width, int(image.bytesPerLine()), height,
                      TJPF_BGRX, 0) != 0 &&
        tjGetErrorCode(handle.get()) != TJERR_WARNING)
        return Result<QImage>::failure(QStringLiteral("imagem ilegível: ") +
                                       QString::fromUtf8(tjGetErrorStr2(handle.get())));
    // A warning (a file cut short, say) still leaves a usable image: the missing rows come out grey.
    return image;
}

} // namespace

Result<QImage> decodeImage(const QByteArray& bytes, int minWidth)
{
    if (bytes.isEmpty())
        return Result<QImage>::failure(QStringLiteral("imagem vazia"));
    return isJpeg(bytes) ? decodeJpeg(bytes, minWidth) : decodeWithQt(bytes);
}

QSize declaredSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

Result<QByteArray> readImageFile(const QString& path)
{
    return readInputFile(path, kMaxImageFileBytes);
}

Result<QImage> loadImageFile(const QString& path)
{
    const Result<QByteArray> bytes = readImageFile(path);
    if (!bytes)
        return Result<QImage>::failure(bytes.error());
    return decodeImage(bytes.value());
}

QByteArray imageFileBytes(const QString& path)
{
    if (path.isEmpty())
        return {};
    Result<QByteArray> bytes = readImageFile(path);
    // Any read failure becomes empty bytes, which decodeImage rejects as an empty image.
    return bytes ? std::move(bytes).value() : QByteArray();
}

QImage downscaleNearest(const QImage& image, int maxWidth, QSize original)
{
    // Scaling is worked out from the file's own size. For example, a 4000x3000 file decoded at 1/4
    // is 1000x750. With maxWidth 1600 the factor is 0.4, so the result is 1600x1200, enlarged from
    // the reduced decode.
    const QSize whole = original.isValid() ? original : image.size();
    if (maxWidth <= 0 || whole.width() <= maxWidth)
        return image;
    // bgraView needs four bytes a pixel.
    const QImage source = rgb32(image);
    const double factor = double(maxWidth) / whole.width();
    const int w = qMax(1, roundEven(whole.width() * factor));
    const int h = qMax(1, roundEven(whole.height() * factor));
    QImage scaled(w, h, QImage::Format_RGB32);
    // The view writes into scaled's buffer. Because its size and type already match, cv::resize
    // fills that buffer instead of allocating a new one.
    cv::Mat to = bgraView(scaled);
    cv::resize(bgraView(source), to, to.size(), 0, 0, cv::INTER_NEAREST);
    return scaled;
}

} // namespace corvela::reading
