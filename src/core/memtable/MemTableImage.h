#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QByteArray>

namespace corvela::memtable_image {

// The binary image of a memory table (format version 4, little-endian): the column definitions,
// a description per column, the row count, then every value as a 32-bit length and its bytes
// (length 0 = no value). The field layout travels with the rows, so an image always restores the
// columns it was written with.
QByteArray write(const MemTable& table);
// The table stored in an image; its layout replaces whatever layout the caller had in mind.
Result<MemTable> read(QByteArrayView image);

} // namespace corvela::memtable_image
