#pragma once

#include "core/notify/Notice.h"

#include <QString>

namespace corvela {

// How the core talks to the operator. The desktop program shows the strip and the dialogs,
// the command line prints, tests record. Nothing here may block the core on a widget except
// the modal message and the question, which wait for the operator by design.
class Notifier
{
public:
    virtual ~Notifier() = default;

    // One-line notice; its kind says how it looks, its span how long it stays.
    virtual void aviso(const Notice& notice) = 0;
    // Modal message with one button.
    virtual void avisoModal(const QString& message, const QString& caption) = 0;
    // Modal yes/no question; true means yes.
    virtual bool pergunta(const QString& question) = 0;
    // Non-modal message that closes itself once its span is over.
    virtual void mTempo(const QString& message, const QString& caption, Notice::Span span) = 0;
    // The wait cover laid over the main window while long work runs.
    virtual void tampa(bool show) = 0;
    virtual void cue(Notice::Cue cue) = 0;
};

} // namespace corvela
