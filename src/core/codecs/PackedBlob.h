#pragma once

#include "core/common/Result.h"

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

// What a blob holds decides how large its container image may claim to be once expanded: a few
// kilobytes of lh5 can claim (and expand to) a gigabyte, so each kind is held to what it can need.
enum class BlobKind
{
    Settings, // parameter blocks, server settings, stored texts: a few kilobytes
    Template, // reading templates and report layouts, pictures included
    Table,    // memory tables of a project (sheets, keys, booklets, rules) and free memos
};
qint64 maxImageSize(BlobKind kind);

// Packs data as the single entry of a container; with an empty key the body is not enciphered.
QByteArray pack(QByteArrayView data, QByteArrayView key,
                const QByteArray& entryName = QByteArrayLiteral("m"));
// The data of the named entry of a packed blob; a blob claiming more than its kind may hold is
// refused before anything is expanded.
Result<QByteArray> unpack(QByteArrayView blob, QByteArrayView key,
                          const QByteArray& entryName = QByteArrayLiteral("m"),
                          BlobKind kind = BlobKind::Table);

} // namespace corvela::packed
