#include "core/reading/normalise/Normaliser.h"

#include "core/reading/image/ImageDecoder.h"
#include "core/reading/normalise/CornerSquares.h"
#include "core/reading/normalise/ImageAdjust.h"
#include "core/reading/normalise/QrRotation.h"
#include "core/reading/normalise/ToneTable.h"

#include <QElapsedTimer>

#include <functional>

namespace corvela::reading {

namespace {

double lap(QElapsedTimer& timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

// The operator's notice, followed by the decoder's own reason so that a damaged file, an unknown
// format and an oversized image can be told apart.
Result<NormalisedSheet> imageError(const QString& reason)
{
    return Result<NormalisedSheet>::failure(QStringLiteral("imagem nuvem erro: ") + reason);
}

// Without automatic rotation the code is looked for where it is printed, then anywhere.
QrResult readQrInPlace(const QImage& image)
{
    const QrResult meio = lerQr(image, QrPurpose::Meio);
    return meio.found ? meio : lerQr(image, QrPurpose::Whole);
}

// Step 3 of loading: the QR code, and with automatic rotation the turn it implies. Small print
// survives downscaling badly and an unread code holds the sheet, so a code missed on the downscaled
// image is looked for once more at full size, and a turn found there is applied to the working image.
void readQr(NormalisedSheet& sheet, QImage& working, const std::function<QImage()>& fullSize, bool rotate)
{
    const bool downscaled = sheet.original.width() > working.width();
    if (rotate) {
        QrRotation rotation = giradorQr(working);
        if (!rotation.qr.found && downscaled) {
            QImage fullCopy = fullSize();
            rotation = giradorQr(fullCopy);
            if (rotation.angle > 0)
                working = rotateQuarter(working, rotation.angle);
        }
        sheet.qr = rotation.qr;
        sheet.rotationCaption = rotation.caption;
        return;
    }
    sheet.qr = readQrInPlace(working);
    if (!sheet.qr.found && downscaled)
        sheet.qr = readQrInPlace(fullSize());
}

} // namespace

Result<NormalisedSheet> abreCartao(const QByteArray& fileBytes, OpenMode mode,
                                   const NormaliseSettings& settings, QSize templateSize,
                                   const Corners& previous)
{
    NormalisedSheet sheet;
    QElapsedTimer timer;
    timer.start();
    const bool nuvem = mode == OpenMode::Nuvem;
    const int maxWidth = settings.maxWidthOn && !nuvem ? settings.maxWidth : 0;
    Result<QImage> decoded = decodeImage(fileBytes, maxWidth);
    if (!decoded)
        return imageError(decoded.error());
    const QImage image = std::move(decoded).value();
    const QSize declared = declaredSize(fileBytes);
    sheet.original = declared.isValid() ? declared : image.size();
    sheet.decodeMs = lap(timer);

    QImage working = maxWidth > 0 ? downscaleNearest(image, maxWidth, sheet.original) : image;
    sheet.loaded = working.size();
    sheet.scaleMs = lap(timer);

    const auto fullSize = [&]() -> QImage {
        if (image.size() == sheet.original)
            return image;
        auto full = decodeImage(fileBytes);
        return full ? full.value() : image;
    };
    readQr(sheet, working, fullSize, settings.autoRotate && !nuvem);
    sheet.qrMs = lap(timer);

    // The two-level threshold is meant for a balanced image, so black and white brings the white
    // balance with it.
    if (settings.autoWhite || settings.blackWhite) {
        autoWhite(working, nuvem ? 1 : settings.autoWhiteTimes);
        if (settings.blackWhite)
            twoLevel(working, settings.bwThreshold);
    }
    if (working.isNull())
        return imageError(QStringLiteral("imagem sem memória"));
    if (settings.cut.on)
        working =
            cutMargins(working, settings.cut.left, settings.cut.right, settings.cut.top, settings.cut.bottom);
    if (settings.manualRotation != 0)
        working = rotateQuarter(working, settings.manualRotation);
    if (settings.tone.on)
        applyToneTable(working, toneTable(settings.tone));
    drawFrame(working, settings.border);
    sheet.adjustMs = lap(timer);

    if (mode == OpenMode::Display) {
        sheet.image = working;
        return sheet;
    }

    const CornerSearch search = findCorners(working, settings.cornerMargin, settings.pageIntensity, previous);
    sheet.corners = search.corners;
    sheet.cornerFound = search.found;
    // The probe search stops on the first probes that overlap a mark by a few rows, so its corners
    // sit a few pixels outside the marks, and on a turned sheet it takes a mark's highest point for
    // its corner; at the far side of the sheet the grains then miss their marks by a third. The
    // printed squares themselves give the corners exactly and are tried first; the probe's corners
    // are kept for a sheet whose squares cannot be made out.
    const std::optional<Corners> squares = findCornerSquares(working);
    sheet.cornersMs = lap(timer);

    const auto warp = [&](const Corners& corners) {
        sheet.image = settings.celular ? warpCelular(working, corners, templateSize)
                                       : warpEscaner(working, corners, templateSize);
        sheet.warp = checkWarp(sheet.image, corners, templateSize, settings.pageIntensity);
        return sheet.warp.ok;
    };
    sheet.warped = true;
    if (squares && warp(*squares)) {
        sheet.corners = *squares;
        sheet.cornerFound = {true, true, true, true};
        sheet.squares = true;
    } else {
        warp(search.corners);
    }
    sheet.warpMs = lap(timer);
    return sheet;
}

} // namespace corvela::reading
