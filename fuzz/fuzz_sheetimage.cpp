// Sheet images come from scanners, phones and shared folders, and QR codes from any paper: any
// bytes must decode to an image or fail cleanly, and any text in a code must identify a sheet or
// hold it, never crash. The first byte picks the decoder or the payload parser.
#include "core/reading/identify/NumberDecision.h"
#include "core/reading/identify/QrPayload.h"
#include "core/reading/image/ImageDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvela::reading;
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        const auto image = decodeImage(bytes);
        if (image && (image.value().format() != QImage::Format_RGB32 ||
                      qint64(image.value().width()) * image.value().height() > kMaxImagePixels))
            __builtin_trap();
        return 0;
    }
    const QrPayload payload{QString::fromUtf8(bytes).split(QStringLiteral("\r\n"))};
    IdentState state;
    state.expectedType = QStringLiteral("Prova_A");
    state.letter = QStringLiteral("A");
    state.expectedPaper = QStringLiteral("A4");
    const PegaQrResult result = pegaQr(payload, state);
    if (result.ok) {
        const NumberDecision number = decideNumber(result.naqr);
        if (number.source == NumberSource::Qr && number.number.isEmpty())
            __builtin_trap();
    }
    return 0;
}
