#include "core/reading/identify/QrPayload.h"

namespace corvela::reading {

QString typeFromQr(const QString& line)
{
    return QString(line).replace(u'-', u'_');
}

PegaQrResult pegaQr(const QrPayload& payload, const IdentState& state)
{
    PegaQrResult r;
    r.sizeKnown = true;
    r.readType = state.typeCheck ? QStringLiteral("ERRO") : state.expectedType;
    if (!payload.readable()) {
        r.errorLabel = QStringLiteral("não le QR code");
        r.qrError = true;
        return r;
    }
    r.naqr = payload.line(1);
    if (state.typeCheck) {
        const QString type = payload.line(2);
        r.branco = type == kBranco;
        if (r.branco)
            r.readType = state.expectedType;
        else
            r.readType =
                typeFromQr(type) + (state.forcedLetter ? QStringLiteral("_") + state.letter : QString());
    }
    r.paper = payload.lines.size() >= 3 ? payload.line(3) : QStringLiteral("?");
    r.sizeKnown = r.paper != QLatin1String("?");
    // A code that does not state its size cannot confirm it either, so it counts as a size error.
    r.sizeError = r.paper != state.expectedPaper;
    r.typeError = state.typeCheck && r.readType != state.expectedType;
    r.ok = true;
    return r;
}

} // namespace corvela::reading
