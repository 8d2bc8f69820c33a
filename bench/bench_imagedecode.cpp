// Decoding a scanned A4 sheet (2480 x 3508, JPEG quality 90) into the reader's 32-bit image: Qt's
// own JPEG reader followed by the conversion to RGB32, against turbojpeg writing straight into the
// image. Prints the median and best of 50 runs each.
#include "Measure.h"
#include "SheetApplication.h"
#include "core/reading/image/ImageDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace corvela;
using bench::measure;

namespace {

QByteArray scannedSheet()
{
    QImage sheet(2480, 3508, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = painter.font();
        font.setPixelSize(40);
        painter.setFont(font);
        for (int i = 0; i < 60; ++i)
            painter.drawText(200, 300 + 50 * i,
                             QStringLiteral("Questão %1   (A)  (B)  (C)  (D)  (E)").arg(i + 1));
        painter.setBrush(Qt::black);
        for (const QPoint& at : {QPoint(100, 100), QPoint(2260, 100), QPoint(100, 3288), QPoint(2260, 3288)})
            painter.drawRect(QRect(at, QSize(120, 120)));
        for (int i = 0; i < 60; ++i)
            painter.drawEllipse(QPoint(1600 + 80 * (i % 5), 300 + 50 * i), 16, 16);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sheet.save(&buffer, "JPG", 90);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = bench::sheetApplication(argc, argv);
    const QByteArray bytes = scannedSheet();
    std::printf("sheet: 2480 x 3508, %lld bytes of JPEG\n", static_cast<long long>(bytes.size()));

    measure("Qt loadFromData + RGB32", 50, [&] {
        QImage image;
        image.loadFromData(bytes);
        image = image.convertToFormat(QImage::Format_RGB32);
    });
    measure("turbojpeg decodeImage", 50, [&] {
        const Result<QImage> image = reading::decodeImage(bytes);
        if (!image)
            std::printf("decode failed: %s\n", qPrintable(image.error()));
    });
    return 0;
}
