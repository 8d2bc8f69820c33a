#pragma once

#include "core/notify/Notifier.h"
#include "gui/notify/MessageDialog.h"
#include "gui/notify/NoticeStrip.h"
#include "gui/notify/WaitCover.h"

namespace corvela {

// The desktop program's way of talking to the operator: the strip, the message dialog, the wait
// cover and the tones, all laid over the main window.
class WidgetNotifier : public Notifier
{
public:
    explicit WidgetNotifier(QWidget* mainWindow);

    void aviso(const Notice& notice) override;
    void avisoModal(const QString& message, const QString& caption) override;
    bool pergunta(const QString& question) override;
    void mTempo(const QString& message, const QString& caption, Notice::Span span) override;
    void tampa(bool show) override;
    void cue(Notice::Cue cue) override;

    NoticeStrip& strip() { return m_strip; }
    MessageDialog& dialog() { return m_dialog; }
    WaitCover& cover() { return m_cover; }

private:
    NoticeStrip m_strip;
    MessageDialog m_dialog;
    WaitCover m_cover;
};

} // namespace corvela
