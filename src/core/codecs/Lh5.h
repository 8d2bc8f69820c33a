#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QByteArrayView>

namespace corvela::lh5 {

// Codes the whole input as one lh5 stream (LHA's -lh5- method: LZ77 over an 8 KiB window with
// static Huffman blocks), readable by any LHA implementation.
QByteArray encode(QByteArrayView data);
// Decodes exactly originalSize bytes from an lh5 stream. A damaged or short stream is an error.
Result<QByteArray> decode(QByteArrayView coded, qint64 originalSize);

} // namespace corvela::lh5
