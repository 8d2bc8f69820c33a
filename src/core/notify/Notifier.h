#pragma once

#include <QString>

namespace corvela {

// How the core talks to the operator. The desktop program shows the strip and the dialogs,
// the command line prints, tests record. Nothing here may block the core on a widget except
// the modal message and the question, which wait for the operator by design.
class Notifier
{
public:
    virtual ~Notifier() = default;

    // One-line coloured strip; durationMs 0 keeps it until it is replaced or closed.
    virtual void aviso(const QString& message, const QString& colour, int durationMs) = 0;
    // Modal message with one button.
    virtual void avisoModal(const QString& message, const QString& caption) = 0;
    // Modal yes/no question; true means yes.
    virtual bool pergunta(const QString& question) = 0;
    // Non-modal message that closes itself after durationMs.
    virtual void mTempo(const QString& message, const QString& caption, int durationMs) = 0;
    // The wait cover laid over the main window while long work runs.
    virtual void tampa(bool show) = 0;
    // A short tone; a frequency of 50 Hz or less is a silent pause.
    virtual void tone(int frequencyHz, int durationMs) = 0;
};

} // namespace corvela
