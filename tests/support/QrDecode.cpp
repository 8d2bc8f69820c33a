/*
 * Decodes QR symbols through the ZBar C API. The image is turned to 8-bit grey, copied into a
 * larger all-white buffer with `margin` pixels on every side, and handed to a scanner that looks
 * for QR alone. The text of each symbol found is collected as UTF-8.
 */
#include "QrDecode.h"

#include <cstring>
#include <zbar.h>

namespace corvela::test {

QStringList decodeQr(const QImage& image, int margin)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width() + 2 * margin;
    const int height = grey.height() + 2 * margin;
    // Every byte starts as 0xff, white, and only the inner rectangle is overwritten; a 100×100
    // image with margin 30 lands at offset 30 in a 160×160 buffer.
    QByteArray pixels(qsizetype(width) * height, char(0xff));
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(pixels.data() + qsizetype(y + margin) * width + margin, grey.constScanLine(y),
                    size_t(grey.width()));

    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    // Every symbology is switched off first, so QR is the only one enabled.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* zimage = zbar::zbar_image_create();
    zbar::zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage, unsigned(width), unsigned(height));
    // No cleanup handler is given, so the buffer stays owned by `pixels`, which lives until after
    // the ZBar image is destroyed.
    zbar::zbar_image_set_data(zimage, pixels.constData(), unsigned(pixels.size()), nullptr);
    QStringList texts;
    // The scan returns the number of symbols found, so zero or an error leaves the list empty.
    if (zbar::zbar_scan_image(scanner, zimage) > 0) {
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(zimage); s;
             s = zbar::zbar_symbol_next(s))
            texts << QString::fromUtf8(zbar::zbar_symbol_get_data(s),
                                       int(zbar::zbar_symbol_get_data_length(s)));
    }
    zbar::zbar_image_destroy(zimage);
    zbar::zbar_image_scanner_destroy(scanner);
    return texts;
}

} // namespace corvela::test
