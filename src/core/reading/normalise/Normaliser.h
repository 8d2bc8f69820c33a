#pragma once

#include "core/common/Result.h"
#include "core/reading/QrReader.h"
#include "core/reading/normalise/CornerSearch.h"
#include "core/reading/normalise/NormaliseSettings.h"
#include "core/reading/normalise/Warp.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <array>

namespace corvela::reading {

// Display opens a sheet to look at it; Processa and Nuvem (a phone upload) go on to the corners and
// the warp.
enum class OpenMode
{
    Display,
    Processa,
    Nuvem
};

struct NormalisedSheet
{
    QImage image;    // the normalised Wima x Hima image, or the prepared image in Display mode
    QSize original;  // as decoded
    QSize loaded;    // after downscaling
    Corners corners; // in the pixels of the prepared image
    std::array<bool, 4> cornerFound{};
    WarpCheck warp;
    QrResult qr;
    QString rotationCaption; // giradorQr's caption; empty when automatic rotation is off
    bool warped = false;
    bool squares = false; // the corners are the printed squares' own, not the probe search's
    // Milliseconds spent in each step.
    double decodeMs = 0;
    double scaleMs = 0;
    double qrMs = 0;
    double adjustMs = 0;
    double cornersMs = 0;
    double warpMs = 0;
};

// Loads one sheet image file and prepares it for reading: downscaling, rotation by the QR code, colour
// adjustments, margin cut, manual rotation, tone, frame and, outside Display mode, corners and warp
// to templateSize. `previous` are the last sheet's corners, kept for a window where nothing is found.
// An image that cannot be loaded fails with "imagem nuvem erro: " and the reason.
Result<NormalisedSheet> abreCartao(const QByteArray& fileBytes, OpenMode mode,
                                   const NormaliseSettings& settings, QSize templateSize,
                                   const Corners& previous);

} // namespace corvela::reading
