#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QByteArray>

namespace corvela {

class Notifier;

// A memory table (its image) as the single entry of a packed blob, and back.
QByteArray packTable(const MemTable& table, QByteArrayView key,
                     const QByteArray& entryName = QByteArrayLiteral("m"));
Result<MemTable> unpackTable(QByteArrayView blob, QByteArrayView key,
                             const QByteArray& entryName = QByteArrayLiteral("m"));

enum class PackMode
{
    Compress,       // table -> stream holding the packed blob
    Decompress,     // stream holding a packed blob -> table; the stream is cleared
    CompressMemo,   // stream bytes -> packed blob
    DecompressMemo, // packed blob -> the bytes of its entry
};

// The one entry point the screens use for blob fields. On any failure it shows "erro de compressão"
// as an error for a glance and returns false; the table and the stream are then left as they were.
bool compressMem(PackMode mode, QByteArrayView key, QByteArray& stream, MemTable& table, Notifier& notifier);

} // namespace corvela
