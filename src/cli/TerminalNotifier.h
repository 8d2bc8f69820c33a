#pragma once

#include "core/notify/Notifier.h"

namespace corvela {

// Notifications on the terminal: everything goes to standard error, so standard output stays
// clean for data. Nobody answers questions on a batch run: they are answered no.
class TerminalNotifier : public Notifier
{
public:
    void aviso(const Notice& notice) override;
    void avisoModal(const QString& message, const QString& caption) override;
    bool pergunta(const QString& question) override;
    void mTempo(const QString& message, const QString& caption, Notice::Span span) override;
    void tampa(bool) override {}
    void cue(Notice::Cue) override {}
};

} // namespace corvela
