/*
 * Wraps table images in packed blobs and back, and routes the four PackMode conversions for blob
 * fields through compressMem, which reports any unpack failure to the log and to the operator.
 */
#include "core/memtable/TablePacking.h"

#include "core/codecs/PackedBlob.h"
#include "core/memtable/MemTableImage.h"
#include "core/notify/Notifier.h"

namespace corvela {

QByteArray packTable(const MemTable& table, QByteArrayView key, const QByteArray& entryName)
{
    return packed::pack(memtable_image::write(table), key, entryName);
}

Result<MemTable> unpackTable(QByteArrayView blob, QByteArrayView key, const QByteArray& entryName)
{
    auto image = packed::unpack(blob, key, entryName);
    if (!image)
        return Result<MemTable>::failure(image.error());
    return memtable_image::read(image.value());
}

// The two pack modes always return true, so only the unpack modes reach the warning. On failure
// the table and the stream stay as they were, because each is assigned only after success.
bool compressMem(PackMode mode, QByteArrayView key, QByteArray& stream, MemTable& table, Notifier& notifier)
{
    QString error;
    switch (mode) {
    case PackMode::Compress:
        stream = packTable(table, key);
        return true;
    case PackMode::CompressMemo:
        stream = packed::pack(stream, key);
        return true;
    case PackMode::Decompress: {
        // Uses the default entry name, so it accepts only blobs packed under that same name, as
        // Compress makes them.
        auto loaded = unpackTable(stream, key);
        if (loaded) {
            table = std::move(loaded).value();
            stream.clear();
            return true;
        }
        error = loaded.error();
        break;
    }
    case PackMode::DecompressMemo: {
        auto bytes = packed::unpack(stream, key);
        if (bytes) {
            stream = std::move(bytes).value();
            return true;
        }
        error = bytes.error();
        break;
    }
    }
    qWarning("compressMem: %s", qPrintable(error));
    notifier.aviso({Notice::Error, QStringLiteral("erro de compressão"), Notice::Glance});
    return false;
}

} // namespace corvela
