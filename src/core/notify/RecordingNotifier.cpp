#include "notify/RecordingNotifier.h"

namespace corvela {

void RecordingNotifier::aviso(const QString& message, const QString& colour, int durationMs)
{
    m_entries.append({Kind::Aviso, message, colour, {}, durationMs});
}

void RecordingNotifier::avisoModal(const QString& message, const QString& caption)
{
    m_entries.append({Kind::AvisoModal, message, {}, caption});
}

bool RecordingNotifier::pergunta(const QString& question)
{
    bool answer = false;
    if (m_answers.isEmpty())
        ++m_unexpected;
    else
        answer = m_answers.takeFirst();
    m_entries.append({Kind::Pergunta, question, {}, {}, 0, answer});
    return answer;
}

void RecordingNotifier::mTempo(const QString& message, const QString& caption, int durationMs)
{
    m_entries.append({Kind::MTempo, message, {}, caption, durationMs});
}

void RecordingNotifier::tampa(bool show)
{
    m_entries.append({Kind::Tampa, {}, {}, {}, 0, show});
}

void RecordingNotifier::tone(int frequencyHz, int durationMs)
{
    m_entries.append({Kind::Tone, QString::number(frequencyHz), {}, {}, durationMs});
}

QList<RecordingNotifier::Entry> RecordingNotifier::entries(Kind kind) const
{
    QList<Entry> out;
    for (const Entry& e : m_entries)
        if (e.kind == kind)
            out.append(e);
    return out;
}

RecordingNotifier::Entry RecordingNotifier::lastAviso() const
{
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it)
        if (it->kind == Kind::Aviso)
            return *it;
    return {Kind::Aviso, {}, {}, {}};
}

bool RecordingNotifier::hasAviso(const QString& message) const
{
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Aviso && e.text == message)
            return true;
    return false;
}

void RecordingNotifier::clear()
{
    m_entries.clear();
    m_answers.clear();
    m_unexpected = 0;
}

} // namespace corvela
