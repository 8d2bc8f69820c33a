#include "notify/WidgetNotifier.h"

#include "notify/Tone.h"

namespace corvela {

WidgetNotifier::WidgetNotifier(QWidget* mainWindow)
    : m_strip(mainWindow), m_dialog(mainWindow), m_cover(mainWindow)
{
}

void WidgetNotifier::aviso(const QString& message, const QString& colour, int durationMs)
{
    m_strip.aviso(message, colour, durationMs);
}

void WidgetNotifier::avisoModal(const QString& message, const QString& caption)
{
    m_dialog.avisoModal(message, caption);
}

bool WidgetNotifier::pergunta(const QString& question)
{
    return m_dialog.pergunta(question);
}

void WidgetNotifier::mTempo(const QString& message, const QString& caption, int durationMs)
{
    m_dialog.mTempo(message, caption, durationMs);
}

void WidgetNotifier::tampa(bool show)
{
    m_cover.tampa(show);
}

void WidgetNotifier::tone(int frequencyHz, int durationMs)
{
    playTone(frequencyHz, durationMs);
}

} // namespace corvela
