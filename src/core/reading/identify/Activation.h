#pragma once

#include "core/notify/Notice.h"
#include "core/reading/identify/QrPayload.h"

#include <QString>

#include <optional>

namespace corvela::reading {

// A dialog the module shows once the project is active.
struct ActivationDialog
{
    QString text;
    QString button;
    // Until replaced: it stays until the operator answers.
    Notice::Span closeAfter = Notice::UntilReplaced;
};

// What the activating image's QR code decides about the project: the sheet type it carries and,
// with automatic template selection, the paper size to expect and the template to open. Opening
// the template and the batch is the caller's.
struct Activation
{
    bool qrError = false;
    bool branco = false; // the "Branco" label: the sheet was printed without a type
    QString readType;
    QString expectedType; // extended by the letter when the forced letter was switched on
    bool forcedLetter = false;
    bool forcedLetterSwitchedOn = false; // the letter link blinks
    bool typeError = false;              // both type labels blink

    bool templateChosen = false; // automatic selection: expectedPaper and templateRef are set
    QString expectedPaper;
    QString templateRef;
    bool essay = false; // the main window's essay indicator reads "REDACAO"

    QString failure; // activation stops with this message (an error notice, and in the error label)
    std::optional<ActivationDialog> dialog;
    QString errorLabel;

    // The batch opens as "redacao" for an essay template, "basico" otherwise.
    QString batchMode() const;
};

// The module's project activation from the decoded QR code of the chosen image.
Activation activate(const QrPayload& payload, const IdentState& state, bool automaticTemplate);

} // namespace corvela::reading
