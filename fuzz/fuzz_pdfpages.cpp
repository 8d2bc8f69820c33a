// PDF files of scanned sheets come from any scanner or phone: any bytes must open and render page
// by page as bounded images, or fail cleanly.
#include "core/reading/image/ImageDecoder.h"
#include "core/reading/queue/PdfPageSource.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvela::reading;
    const QString path = QDir::tempPath() + QStringLiteral("/fuzz_pdfpages_%1.pdf").arg(::getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        __builtin_trap();
    file.close();
    PdfPageSource pdf;
    if (pdf.open(path)) {
        // Rendering is the costly part: a few pages tell as much as all of them.
        for (int page = 0; page < std::min(pdf.pageCount(), 3); ++page) {
            const auto image = pdf.render(page);
            if (image && qint64(image.value().width()) * image.value().height() > kMaxImagePixels)
                __builtin_trap();
        }
    }
    QFile::remove(path);
    return 0;
}
