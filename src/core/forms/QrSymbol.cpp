/*
 * Encodes a text as a QR symbol with Zint and copies Zint's RGB bitmap into a QImage. An
 * allocation failure or a Zint error comes back as a failed Result that carries Zint's own
 * message.
 */
#include "core/forms/QrSymbol.h"

#include <cstring>
#include <memory>
#include <zint.h>

namespace corvela::forms {

Result<QImage> qrImage(const QString& text)
{
    // The unique_ptr pairs the symbol with ZBarcode_Delete, so every return below frees it, the
    // failure returns included.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return Result<QImage>::failure(QStringLiteral("QR code sem memória"));
    symbol->symbology = BARCODE_QRCODE;
    symbol->scale = 3;
    symbol->border_width = 0;
    symbol->whitespace_width = 0;
    symbol->whitespace_height = 0;
    // The UTF-8 bytes are encoded as given, with no character set conversion by Zint.
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    const QByteArray data = text.toUtf8();
    const int code = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    // Zint returns codes below ZINT_ERROR for warnings, and those still produce a usable bitmap.
    if (code >= ZINT_ERROR)
        return Result<QImage>::failure(QStringLiteral("QR code não gerado: ") +
                                       QString::fromUtf8(symbol->errtxt));
    // Zint's bitmap is packed RGB rows; QImage rows are 32-bit aligned, so copy row by row.
    const int width = symbol->bitmap_width;
    const int height = symbol->bitmap_height;
    QImage image(width, height, QImage::Format_RGB888);
    // For example, a bitmap 25 pixels wide has rows of 75 bytes while each QImage line is padded
    // to 76, so a single flat copy would shift every row after the first.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), symbol->bitmap + qsizetype(y) * width * 3, size_t(width) * 3);
    return image;
}

} // namespace corvela::forms
