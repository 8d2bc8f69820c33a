/*
 * Implements Notifier by forwarding each call to one of three member widgets built over the same
 * main window, or to playCue. The only translation happens in mTempo, which converts a
 * Notice::Span to milliseconds through noticeMs.
 */
#include "gui/notify/WidgetNotifier.h"

#include "gui/notify/NoticeColours.h"
#include "gui/notify/Tone.h"

namespace corvela {

WidgetNotifier::WidgetNotifier(QWidget* mainWindow)
    : m_strip(mainWindow), m_dialog(mainWindow), m_cover(mainWindow)
{
}

void WidgetNotifier::aviso(const Notice& notice)
{
    m_strip.aviso(notice);
}

void WidgetNotifier::avisoModal(const QString& message, const QString& caption)
{
    m_dialog.avisoModal(message, caption);
}

bool WidgetNotifier::pergunta(const QString& question)
{
    return m_dialog.pergunta(question);
}

void WidgetNotifier::mTempo(const QString& message, const QString& caption, Notice::Span span)
{
    m_dialog.mTempo(message, caption, noticeMs(span));
}

void WidgetNotifier::tampa(bool show)
{
    m_cover.tampa(show);
}

void WidgetNotifier::cue(Notice::Cue cue)
{
    playCue(cue);
}

} // namespace corvela
