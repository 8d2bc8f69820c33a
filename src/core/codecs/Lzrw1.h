#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QByteArrayView>

namespace corvela::lzrw1 {

// The largest source a single piece may carry; longer data is split into pieces by the caller.
inline constexpr qsizetype kMaxPieceSize = 32783;

inline constexpr char kCorruptMessage[] = "File is corrupt.";

// Hash of a three-byte prefix into the encoder's 4096-entry match table.
quint16 prefixHash(uchar b0, uchar b1, uchar b2);

// Codes one piece: 0x40 and the items, or 0x80 and the source itself when coding would not pay.
// source must not be longer than kMaxPieceSize.
QByteArray compressPiece(QByteArrayView source);

// Decodes one piece, refusing anything that would read outside it or grow past kMaxPieceSize.
Result<QByteArray> decompressPiece(QByteArrayView piece);

} // namespace corvela::lzrw1
