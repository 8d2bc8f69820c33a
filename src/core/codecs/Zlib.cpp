/*
 * Wraps zlib's deflate and inflate for whole buffers, feeding input in 1 MiB slices. compress
 * writes into one output buffer sized in advance, and decompress collects its output 64 KiB at a
 * time.
 */
#include "core/codecs/Zlib.h"

#include <zlib.h>

namespace corvela::zlib {

namespace {

// Streams are fed in slices so sizes beyond uInt never reach zlib's 32-bit counters.
constexpr qsizetype Slice = 1 << 20;

} // namespace

QByteArray compress(QByteArrayView data)
{
    z_stream zs{};
    deflateInit(&zs, 9);
    QByteArray out;
    // deflateBound gives the largest possible stream for this input, so the single output buffer
    // does not fill.
    out.resize(qsizetype(deflateBound(&zs, uLong(data.size()))) + 16);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    qsizetype pos = 0;
    int rc = Z_OK;
    do {
        const qsizetype n = std::min(Slice, data.size() - pos);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos));
        zs.avail_in = uInt(n);
        pos += n;
        // Only the last slice asks deflate to finish; empty input finishes at once.
        rc = deflate(&zs, pos == data.size() ? Z_FINISH : Z_NO_FLUSH);
    } while (rc == Z_OK && pos < data.size());
    // Finishing continues until deflate reports Z_STREAM_END or an error.
    while (rc == Z_OK)
        rc = deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

Result<QByteArray> decompress(QByteArrayView data)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return Result<QByteArray>::failure(QStringLiteral("zlib: sem memória"));
    QByteArray out;
    char buffer[64 * 1024];
    qsizetype pos = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.avail_in == 0 && pos < data.size()) {
            const qsizetype n = std::min(Slice, data.size() - pos);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos));
            zs.avail_in = uInt(n);
            pos += n;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        // No progress with all input consumed means the stream was cut short; leaving with this
        // code ends in the error below.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && pos >= data.size())
            break;
        if (rc == Z_BUF_ERROR)
            rc = Z_OK;
    }
    // The message is taken before inflateEnd releases the stream.
    const QString message = zs.msg ? QString::fromLatin1(zs.msg) : QString();
    inflateEnd(&zs);
    // Any data after the end of the stream is left unread.
    if (rc != Z_STREAM_END)
        return Result<QByteArray>::failure(
            QStringLiteral("zlib: fluxo inválido") +
            (message.isEmpty() ? QString() : QStringLiteral(" (") + message + u')'));
    return out;
}

} // namespace corvela::zlib
