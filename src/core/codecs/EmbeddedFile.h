#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace corvela {

// Container of the files the program carries inside itself: "PMCS10", the total size of the
// chunks, then chunks of LZRW1/KH pieces, each behind its signed 32-bit little-endian length.

// Leaves room for the chunk lengths under the 32-bit total even when every piece is stored.
inline constexpr qsizetype kMaxEmbeddedSize = 0x7F000000;

// The decoded file: every chunk decoded and joined in order.
Result<QByteArray> readEmbedded(QByteArrayView container);

// The container of data, split into pieces of at most lzrw1::kMaxPieceSize source bytes.
// data must stay below kMaxEmbeddedSize so the total still fits its 32-bit field.
QByteArray writeEmbedded(QByteArrayView data);

// Reads the file at path into a container; holderName starts the message when that fails.
Result<QByteArray> storeEmbeddedFile(const QString& holderName, const QString& path);

} // namespace corvela
