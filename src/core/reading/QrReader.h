#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace corvela::reading {

// Which part of the image lerQr looks at.
enum class QrPurpose
{
    Meio,  // "meio": the top-left part of the sheet, half its width and a third of its height
    Corta, // "corta": the caller's rectangle
    Whole  // anything else: the whole image
};

struct QrResult
{
    QStringList lines; // the first symbol's text, one entry a line; empty when nothing was read
    QPoint corner;     // the symbol's first corner point, in the pixels of the decoded crop
    bool found = false;
    qint64 ms = 0;
};

// The corner as the test window shows it: x + "." + y.
QString cornerText(QPoint corner);

// The QR code of a sheet image. Images wider than 2000 pixels are first brought to 2000 wide, so
// `crop` and the corner are in the pixels of that reduced image. When the plain grey image gives
// nothing, it is tried once more in black and white, which rescues faint or noisy prints.
QrResult lerQr(const QImage& image, QrPurpose purpose, QRect crop = {});

// The test window's "QR" button: an image file as loaded, reduced to 1000 pixels wide, turned to
// black and white and decoded whole.
QrResult lerQrArquivo(const QImage& image);

} // namespace corvela::reading
