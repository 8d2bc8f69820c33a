/*
 * Builds and reads blobs. pack wraps the data as the single entry of a container image and
 * prefixes the image's length as little-endian 32 bits. It then lh5-encodes the image and, given a
 * key, pads the body and enciphers it with Blowfish in ECB mode, all behind two flag bytes. unpack
 * checks the flags, deciphers and unpads, and refuses an image length above the kind's cap before
 * lh5 expands anything. It then parses the container and returns the first entry with the asked
 * name.
 */
#include "core/codecs/PackedBlob.h"

#include "core/codecs/Blowfish.h"
#include "core/codecs/ByteReader.h"
#include "core/codecs/Lh5.h"

#include <QtEndian>

#include <algorithm>

namespace corvela::packed {

namespace {

const QByteArray& signature()
{
    static const QByteArray bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    return bytes;
}

QString corrupt()
{
    return QStringLiteral("File is corrupt.");
}

// Four little-endian bytes, used for the container's count, its data lengths and the body's image
// length.
void appendLe32(QByteArray& out, qint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

} // namespace

// The caps are 1 MiB for settings, 32 MiB for templates and 64 MiB for tables.
qint64 maxImageSize(BlobKind kind)
{
    switch (kind) {
    case BlobKind::Settings:
        return qint64(1) << 20;
    case BlobKind::Template:
        // A report layout may carry a school's logo and pictures.
        return qint64(32) << 20;
    case BlobKind::Table:
        break;
    }
    // A project's largest table (a thousand-question booklet map, the rules) stays in kilobytes; memos
    // packed on the command line may be larger.
    return qint64(64) << 20;
}

QByteArray containerImage(QList<Entry> entries)
{
    // Entries come by value, so sorting them by bytewise name leaves the caller's list untouched.
    // Each entry is written as a little-endian 16-bit name length, the name, a 32-bit data length
    // and the data.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    QByteArray out = signature();
    appendLe32(out, qint32(entries.size()));
    for (const Entry& e : entries) {
        char n[2];
        qToLittleEndian(quint16(e.name.size()), n);
        out.append(n, 2);
        out.append(e.name);
        appendLe32(out, qint32(e.data.size()));
        out.append(e.data);
    }
    return out;
}

Result<QList<Entry>> readContainer(QByteArrayView image)
{
    ByteReader in(image);
    if (in.take(8) != signature())
        return Result<QList<Entry>>::failure(corrupt());
    const qint32 count = in.le32();
    // Every entry needs at least its two length fields: a larger count cannot be real.
    if (!in.ok() || count < 0 || qint64(count) * 6 > in.remaining())
        return Result<QList<Entry>>::failure(corrupt());
    QList<Entry> entries;
    entries.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        Entry e;
        e.name = in.take(in.le16()).toByteArray();
        const qint32 length = in.le32();
        if (!in.ok() || length < 0)
            return Result<QList<Entry>>::failure(corrupt());
        e.data = in.take(length).toByteArray();
        if (!in.ok())
            return Result<QList<Entry>>::failure(corrupt());
        // Names are not checked for duplicates; unpack takes the first one that matches.
        entries.append(std::move(e));
    }
    return entries;
}

QByteArray pack(QByteArrayView data, QByteArrayView key, const QByteArray& entryName)
{
    const QByteArray image = containerImage({{entryName, data.toByteArray()}});
    QByteArray body;
    appendLe32(body, qint32(image.size()));
    body.append(lh5::encode(image));

    QByteArray blob;
    // pack always compresses; the plain compression flag is only met when reading.
    blob.append(FlagCompressed);
    if (key.isEmpty()) {
        blob.append(FlagPlain);
    } else {
        blob.append(FlagEnciphered);
        // Padding comes before enciphering because unpack demands a body in whole 8-byte blocks
        // before it unpads.
        blob_padding::pad(body);
        const Blowfish cipher(key);
        // A weak key leaves the padded body as it is, and unpack skips deciphering under the same
        // test.
        if (cipher.isValid() && !cipher.isWeak())
            cipher.encryptEcb(body);
    }
    blob.append(body);
    return blob;
}

Result<QByteArray> unpack(QByteArrayView blob, QByteArrayView key, const QByteArray& entryName, BlobKind kind)
{
    if (blob.size() < 2)
        return Result<QByteArray>::failure(corrupt());
    const char compression = blob[0];
    const char encipherment = blob[1];
    if ((compression != FlagCompressed && compression != FlagPlain) ||
        (encipherment != FlagEnciphered && encipherment != FlagPlain))
        return Result<QByteArray>::failure(corrupt());

    QByteArray body = blob.sliced(2).toByteArray();
    if (encipherment == FlagEnciphered) {
        const Blowfish cipher(key);
        if (!cipher.isValid())
            return Result<QByteArray>::failure(QStringLiteral("chave inválida"));
        if (body.size() % 8 != 0)
            return Result<QByteArray>::failure(corrupt());
        if (!cipher.isWeak())
            cipher.decryptEcb(body);
        if (!blob_padding::unpad(body))
            return Result<QByteArray>::failure(corrupt());
    }

    QByteArray image;
    if (compression == FlagCompressed) {
        ByteReader in(body);
        const qint32 length = in.le32();
        if (!in.ok() || length < 0)
            return Result<QByteArray>::failure(corrupt());
        // The claimed length is tested before decoding: a Settings blob claiming 2,000,000 bytes
        // is refused against 1,048,576 without expanding anything.
        if (length > maxImageSize(kind))
            return Result<QByteArray>::failure(
                QStringLiteral("bloco grande demais: diz ter %1 bytes, o limite é %2")
                    .arg(length)
                    .arg(maxImageSize(kind)));
        // in.rest() is the lh5 stream after the four length bytes, and the claimed length goes to
        // the decoder along with it.
        auto decoded = lh5::decode(in.rest(), length);
        if (!decoded)
            return Result<QByteArray>::failure(decoded.error());
        image = std::move(decoded).value();
    } else {
        // An uncompressed body is the container image itself.
        image = std::move(body);
    }

    auto entries = readContainer(image);
    if (!entries)
        return Result<QByteArray>::failure(entries.error());
    // The first entry with the name wins, whatever other entries the image holds.
    for (Entry& e : entries.value())
        if (e.name == entryName)
            return std::move(e.data);
    return Result<QByteArray>::failure(QStringLiteral("entrada ") + QString::fromLatin1(entryName) +
                                       QStringLiteral(" ausente"));
}

} // namespace corvela::packed
