/*
 * Any bytes are fed to the embedded-file reader and the piece decompressor, which only have to
 * return. Input up to one piece's maximum size must then compress to at most one extra byte and
 * decompress back unchanged.
 */
#include "core/codecs/EmbeddedFile.h"
#include "core/codecs/Lzrw1.h"

#include <cstddef>
#include <cstdint>

using namespace corvela;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(data, qsizetype(size));

    (void)readEmbedded(input);
    (void)lzrw1::decompressPiece(input);

    const QByteArrayView source = input.first(qMin(input.size(), lzrw1::kMaxPieceSize));
    const QByteArray piece = lzrw1::compressPiece(source);
    if (piece.size() > source.size() + 1)
        __builtin_trap();
    const Result<QByteArray> back = lzrw1::decompressPiece(piece);
    if (!back.ok() || back.value() != source)
        __builtin_trap();
    return 0;
}
