#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace corvela::packed {

// A blob kept in one database field: two flag bytes, then a keyed container image, compressed
// with lh5 and enciphered with Blowfish.
inline constexpr char FlagCompressed = 0x26;
inline constexpr char FlagEnciphered = 0x2A;
inline constexpr char FlagPlain = 0x20;

struct Entry
{
    QByteArray name;
    QByteArray data;
};

// The container image: signature 01..08, a count, and the entries in ascending order of name.
QByteArray containerImage(QList<Entry> entries);
Result<QList<Entry>> readContainer(QByteArrayView image);

// Packs data as the single entry of a container; with an empty key the body is not enciphered.
QByteArray pack(QByteArrayView data, QByteArrayView key,
                const QByteArray& entryName = QByteArrayLiteral("m"));
// The data of the named entry of a packed blob.
Result<QByteArray> unpack(QByteArrayView blob, QByteArrayView key,
                          const QByteArray& entryName = QByteArrayLiteral("m"));

} // namespace corvela::packed
