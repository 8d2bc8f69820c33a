/*
 * Test notifier that appends one Entry per call to a single ordered log, filling only the fields
 * that call uses, and answers questions from a queue loaded by scriptAnswers. The query methods
 * read that log; clear resets the log, the queue and the unexpected count together.
 */
#include "core/notify/RecordingNotifier.h"

namespace corvela {

void RecordingNotifier::aviso(const Notice& notice)
{
    m_entries.append({.kind = Kind::Aviso, .text = notice.text, .notice = notice.kind, .span = notice.span});
}

void RecordingNotifier::avisoModal(const QString& message, const QString& caption)
{
    m_entries.append({.kind = Kind::AvisoModal, .text = message, .caption = caption});
}

bool RecordingNotifier::pergunta(const QString& question)
{
    // Answers come from the front of the queue, so they are used in the order scripted; an empty
    // queue counts one unexpected question and answers no.
    bool answer = false;
    if (m_answers.isEmpty())
        ++m_unexpected;
    else
        answer = m_answers.takeFirst();
    m_entries.append({.kind = Kind::Pergunta, .text = question, .flag = answer});
    return answer;
}

void RecordingNotifier::mTempo(const QString& message, const QString& caption, Notice::Span span)
{
    m_entries.append({.kind = Kind::MTempo, .text = message, .caption = caption, .span = span});
}

void RecordingNotifier::tampa(bool show)
{
    m_entries.append({.kind = Kind::Tampa, .flag = show});
}

void RecordingNotifier::cue(Notice::Cue cue)
{
    m_entries.append({.kind = Kind::Cue, .cue = cue});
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
    // With no aviso recorded, the result has empty text, Progress and UntilReplaced.
    return {.kind = Kind::Aviso};
}

// Only aviso entries whose text matches exactly, case included, count.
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
