#pragma once

#include <QString>
#include <QStringList>

namespace corvela::reading {

// The text of a sheet's QR code, one entry a line: the student's number (or "branco"), the sheet
// type (or "branco"), the paper size and the template reference. Lines past the fourth are ignored.
struct QrPayload
{
    QStringList lines;

    // A sheet code needs at least the number and the type.
    bool readable() const { return lines.size() >= 2; }
    // Line n counted from 1; empty when the code has fewer lines.
    QString line(int n) const { return lines.value(n - 1); }
};

// The word the printer writes for a sheet printed without a student or without a type.
inline const QString kBranco = QStringLiteral("branco");

// The sheet type of line 2 as the batch names its columns: sheet names may be printed with "-",
// columns always use "_".
QString typeFromQr(const QString& line);

// What pegaQr works with: the sheet the module was opened for and the switches that shape the check.
struct IdentState
{
    QString expectedType;  // Ltipo, possibly extended by the forced letter
    QString letter;        // Lletra
    bool typeCheck = true; // ck_tipo
    bool forcedLetter = false;
    QString expectedPaper; // LtamPapel, taken from the activating image
};

// The outcome of pegaQr. When `ok` is false only qrError, errorLabel, readType and the size
// indicator are meaningful: a failed reading leaves the last accepted line 1 and the type error
// as they were.
struct PegaQrResult
{
    bool ok = false;
    bool qrError = false;
    QString naqr;           // L_NAQR: line 1 of the accepted code
    QString readType;       // L_tipoQR
    bool branco = false;    // the "Branco" label: the sheet was printed without a type
    QString paper;          // line 3, or "?" when the code has only two lines
    bool sizeKnown = false; // the size indicator is enabled
    bool sizeError = false;
    bool typeError = false;
    QString errorLabel;
};

// Identifies one processed image by its decoded QR code.
PegaQrResult pegaQr(const QrPayload& payload, const IdentState& state);

} // namespace corvela::reading
