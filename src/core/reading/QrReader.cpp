#include "core/reading/QrReader.h"

#include <QElapsedTimer>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <zbar.h>

namespace corvela::reading {

namespace {

constexpr int kMaxWidth = 2000;
constexpr int kTestWindowWidth = 1000;
constexpr int kThreshold = 130;
constexpr double kBlurRadius = 0.5;

// num / den to the nearest integer, halves to even; den > 0.
qint64 roundedQuotient(qint64 num, qint64 den)
{
    qint64 q = num / den;
    const qint64 twiceRest = 2 * (num % den);
    if (twiceRest > den || (twiceRest == den && q % 2 != 0))
        ++q;
    return q;
}

QImage toWidth(const QImage& image, int width, Qt::TransformationMode mode)
{
    const int height = int(roundedQuotient(qint64(image.height()) * width, image.width()));
    return image.scaled(width, qMax(1, height), Qt::IgnoreAspectRatio, mode);
}

QRect cropOf(const QImage& image, QrPurpose purpose, QRect crop)
{
    switch (purpose) {
    case QrPurpose::Meio:
        return QRect(1, 1, int(roundedQuotient(image.width(), 2)), int(roundedQuotient(image.height(), 3)));
    case QrPurpose::Corta:
        return crop;
    case QrPurpose::Whole:
        break;
    }
    return image.rect();
}

// Black below the threshold, white from it on, then a Gaussian blur of the given radius (taken as
// its standard deviation) so the decoder sees soft module edges rather than pixel steps.
QImage twoLevelBlurred(const QImage& grey)
{
    const int w = grey.width();
    const int h = grey.height();
    const double side = std::exp(-1.0 / (2 * kBlurRadius * kBlurRadius));
    const std::array<double, 3> kernel{side / (1 + 2 * side), 1 / (1 + 2 * side), side / (1 + 2 * side)};

    std::vector<double> rows(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* line = grey.constScanLine(y);
        const auto level = [&](int x) { return line[qBound(0, x, w - 1)] < kThreshold ? 0.0 : 255.0; };
        for (int x = 0; x < w; ++x)
            rows[size_t(y) * w + x] =
                kernel[0] * level(x - 1) + kernel[1] * level(x) + kernel[2] * level(x + 1);
    }
    QImage out(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        const auto at = [&](int row, int x) { return rows[size_t(qBound(0, row, h - 1)) * w + x]; };
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = uchar(
                std::nearbyint(kernel[0] * at(y - 1, x) + kernel[1] * at(y, x) + kernel[2] * at(y + 1, x)));
    }
    return out;
}

using Scanner = std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)>;

Scanner qrScanner()
{
    Scanner scanner(zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    if (scanner) {
        // Only QR: the other symbologies cost time and could report a stray bar pattern first.
        zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
        // Our sheets carry UTF-8 without a charset mark; left to itself ZBar would guess another
        // charset for accented names, so take the bytes as they are.
        zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    }
    return scanner;
}

// Lines as a text box takes them: CR LF, CR or LF each end a line, and a final break adds none.
QStringList linesOf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// One decoding attempt on an 8-bit grey image; fills `result` from the first symbol.
bool decode(zbar::zbar_image_scanner_t* scanner, const QImage& grey, QrResult& result)
{
    const int w = grey.width();
    const int h = grey.height();
    // ZBar wants unpadded rows; QImage pads them to 32 bits.
    QByteArray pixels(qsizetype(w) * h, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + qsizetype(y) * w, grey.constScanLine(y), size_t(w));

    const std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(zbar::zbar_image_create(),
                                                                                   zbar::zbar_image_destroy);
    if (!image)
        return false;
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), unsigned(w), unsigned(h));
    zbar::zbar_image_set_data(image.get(), pixels.constData(), unsigned(pixels.size()), nullptr);
    if (zbar::zbar_scan_image(scanner, image.get()) <= 0)
        return false;
    const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get());
    if (!symbol)
        return false;
    result.lines = linesOf(QString::fromUtf8(zbar::zbar_symbol_get_data(symbol),
                                             qsizetype(zbar::zbar_symbol_get_data_length(symbol))));
    if (zbar::zbar_symbol_get_loc_size(symbol) > 0)
        result.corner =
            QPoint(zbar::zbar_symbol_get_loc_x(symbol, 0), zbar::zbar_symbol_get_loc_y(symbol, 0));
    return !result.lines.isEmpty();
}

} // namespace

QString cornerText(QPoint corner)
{
    return QString::number(corner.x()) + u'.' + QString::number(corner.y());
}

QrResult lerQr(const QImage& image, QrPurpose purpose, QRect crop)
{
    QElapsedTimer timer;
    timer.start();
    QrResult result;

    const QImage sized =
        image.width() > kMaxWidth ? toWidth(image, kMaxWidth, Qt::FastTransformation) : image;
    const QRect area = cropOf(sized, purpose, crop).intersected(sized.rect());
    const Scanner scanner = qrScanner();
    if (!area.isEmpty() && scanner) {
        const QImage grey = sized.copy(area).convertToFormat(QImage::Format_Grayscale8);
        result.found =
            decode(scanner.get(), grey, result) || decode(scanner.get(), twoLevelBlurred(grey), result);
    }
    if (!result.found) {
        result.lines.clear();
        result.corner = {};
    }
    result.ms = timer.elapsed();
    return result;
}

QrResult lerQrArquivo(const QImage& image)
{
    QElapsedTimer timer;
    timer.start();
    if (image.isNull())
        return {};
    const QImage sized =
        image.width() > kTestWindowWidth ? toWidth(image, kTestWindowWidth, Qt::SmoothTransformation) : image;
    QrResult result =
        lerQr(twoLevelBlurred(sized.convertToFormat(QImage::Format_Grayscale8)), QrPurpose::Whole);
    result.ms = timer.elapsed();
    return result;
}

} // namespace corvela::reading
