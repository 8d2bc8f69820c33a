#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace corvela::reading {

// The most pixels an image may have: a sheet scanned at 600 dpi on A3 is well under it, and anything
// larger is a damaged or hostile file that would only exhaust memory.
inline constexpr qint64 kMaxImagePixels = 100'000'000;

// Any image file's bytes as a 32-bit image (Format_RGB32). Transparent parts are laid on white, as
// on paper. Fails, saying why, on empty, damaged, unknown or oversized input.
// With `minWidth`, a JPEG is decoded straight at the smallest of its own scales (eighths of its size)
// that is still at least that wide: a sheet that is shrunk for reading anyway then costs a fraction
// of a full decode. Other formats come at full size.
Result<QImage> decodeImage(const QByteArray& bytes, int minWidth = 0);
// The size in pixels the file says it has, without decoding it; invalid when it says nothing usable.
QSize declaredSize(const QByteArray& bytes);

// The largest image file read: an uncompressed A3 page at 600 dpi is about 210 MB.
inline constexpr qint64 kMaxImageFileBytes = qint64(256) << 20;

// An image file's bytes; only a regular file of at most kMaxImageFileBytes is read.
Result<QByteArray> readImageFile(const QString& path);
Result<QImage> loadImageFile(const QString& path);
// An image file's bytes for the reader; a file that cannot be read gives none, which the reader
// takes as an image error.
QByteArray imageFileBytes(const QString& path);

// Shrinks an image wider than maxWidth to that width, both sides by the same factor, taking the
// nearest pixel: a filter would soften the corner marks the search looks for. Narrower images are
// returned as they are. For an image decoded at a reduced scale, `original` is the file's own size:
// the result is then the size the whole image would have been brought to.
QImage downscaleNearest(const QImage& image, int maxWidth, QSize original = {});

} // namespace corvela::reading
