/*
 * Reads and writes the program's embedded-file container. readEmbedded checks the signature and
 * that the stored total equals the bytes after it, then walks the length-prefixed chunks,
 * decompressing each with lzrw1 and joining them in order. writeEmbedded compresses the data piece
 * by piece, puts each chunk's length in front of it, then prefixes the signature and total.
 * storeEmbeddedFile reads a file from disk and hands it to writeEmbedded.
 */
#include "core/codecs/EmbeddedFile.h"

#include "core/codecs/Lzrw1.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace corvela {

namespace {

constexpr QByteArrayView kSignature = "PMCS10";

// Every framing fault reports lzrw1's corruption message, the same text a bad piece gives.
Result<QByteArray> corrupt()
{
    return Result<QByteArray>::failure(QString::fromLatin1(lzrw1::kCorruptMessage));
}

// Four little-endian bytes, the layout readEmbedded reads back with qFromLittleEndian.
void appendInt32(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

// Embedded files are small resources; anything larger is not one of them.
constexpr qsizetype kMaxDecodedSize = 256 * 1024 * 1024;

Result<QByteArray> readEmbedded(QByteArrayView container)
{
    if (!container.startsWith(kSignature))
        return Result<QByteArray>::failure(QStringLiteral("Wrong file type"));
    QByteArrayView rest = container.sliced(kSignature.size());
    if (rest.size() < 4)
        return corrupt();
    // Signed, so a negative total never equals a size and is refused; with 10 bytes after the
    // field, the total must be exactly 10.
    const qint32 total = qFromLittleEndian<qint32>(rest.data());
    rest = rest.sliced(4);
    // The chunks fill the rest exactly, so a total that disagrees is caught before any decoding.
    if (total != rest.size())
        return corrupt();

    QByteArray out;
    while (!rest.isEmpty()) {
        if (rest.size() < 4)
            return corrupt();
        const qint32 length = qFromLittleEndian<qint32>(rest.data());
        rest = rest.sliced(4);
        // A negative length or one past the remaining bytes would slice outside the container.
        if (length < 0 || length > rest.size())
            return corrupt();
        Result<QByteArray> piece = lzrw1::decompressPiece(rest.first(length));
        if (!piece)
            return piece;
        // Runs expand a few bytes into thousands: cap the whole so hostile input cannot exhaust memory.
        if (out.size() + piece.value().size() > kMaxDecodedSize)
            return corrupt();
        out.append(piece.value());
        rest = rest.sliced(length);
    }
    return out;
}

QByteArray writeEmbedded(QByteArrayView data)
{
    // Q_ASSERT is checked only in debug builds; storeEmbeddedFile refuses an oversized file itself
    // before calling.
    Q_ASSERT(data.size() < kMaxEmbeddedSize);
    QByteArray chunks;
    // Empty data yields no chunks, so the container is the signature and a total of 0, which
    // readEmbedded reads back as empty.
    for (qsizetype at = 0; at < data.size(); at += lzrw1::kMaxPieceSize) {
        const QByteArray piece =
            lzrw1::compressPiece(data.sliced(at, qMin(lzrw1::kMaxPieceSize, data.size() - at)));
        appendInt32(chunks, qint32(piece.size()));
        chunks.append(piece);
    }
    QByteArray out;
    out.reserve(kSignature.size() + 4 + chunks.size());
    out.append(kSignature);
    appendInt32(out, qint32(chunks.size()));
    out.append(chunks);
    return out;
}

Result<QByteArray> storeEmbeddedFile(const QString& holderName, const QString& path)
{
    const QString prefix = holderName + QStringLiteral(" cannot store file: ") + path;
    if (!QFileInfo::exists(path))
        return Result<QByteArray>::failure(prefix + QStringLiteral(" (file is missing)"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(prefix + QStringLiteral(" (") + file.errorString() +
                                           QStringLiteral(")"));
    // The same bound as writeEmbedded's precondition, so a file accepted here stays under it.
    if (file.size() >= kMaxEmbeddedSize)
        return Result<QByteArray>::failure(prefix + QStringLiteral(" (file is too large)"));
    return writeEmbedded(file.readAll());
}

} // namespace corvela
