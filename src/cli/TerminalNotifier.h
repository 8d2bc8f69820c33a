#pragma once

#include "notify/Notifier.h"

namespace corvela {

// Notifications on the terminal: everything goes to standard error, so standard output stays
// clean for data. Nobody answers questions on a batch run: they are answered no.
class TerminalNotifier : public Notifier
{
public:
    void aviso(const QString& message, const QString& colour, int durationMs) override;
    void avisoModal(const QString& message, const QString& caption) override;
    bool pergunta(const QString& question) override;
    void mTempo(const QString& message, const QString& caption, int durationMs) override;
    void tampa(bool) override {}
    void tone(int, int) override {}
};

} // namespace corvela
