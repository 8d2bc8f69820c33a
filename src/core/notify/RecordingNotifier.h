#pragma once

#include "core/notify/Notifier.h"

#include <QList>
#include <QString>

namespace corvela {

// Records everything the core says and answers questions from a script, in order.
// A question asked with no scripted answer left is recorded as unexpected and answered no.
class RecordingNotifier : public Notifier
{
public:
    enum class Kind
    {
        Aviso,
        AvisoModal,
        Pergunta,
        MTempo,
        Tampa,
        Cue
    };

    struct Entry
    {
        Kind kind;
        QString text;
        Notice::Kind notice = Notice::Progress; // aviso only
        QString caption;                        // avisoModal and mTempo
        Notice::Span span = Notice::UntilReplaced;
        bool flag = false; // answer of a question, shown state of the cover
        Notice::Cue cue = Notice::Attention;
    };

    void aviso(const Notice& notice) override;
    void avisoModal(const QString& message, const QString& caption) override;
    bool pergunta(const QString& question) override;
    void mTempo(const QString& message, const QString& caption, Notice::Span span) override;
    void tampa(bool show) override;
    void cue(Notice::Cue cue) override;

    void scriptAnswers(const QList<bool>& answers) { m_answers += answers; }

    const QList<Entry>& entries() const { return m_entries; }
    QList<Entry> entries(Kind kind) const;
    // The last strip message, or an empty entry when there was none.
    Entry lastAviso() const;
    bool hasAviso(const QString& message) const;
    int unexpectedQuestions() const { return m_unexpected; }
    void clear();

private:
    QList<Entry> m_entries;
    QList<bool> m_answers;
    int m_unexpected = 0;
};

} // namespace corvela
