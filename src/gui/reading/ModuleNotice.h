#pragma once

#include "core/notify/Notifier.h"

#include <QColor>
#include <QLabel>
#include <QTimer>

namespace corvela {

class WorkEndWatch;

// The notice line of the reading module's bottom panel: the panel takes the colour named by the
// message and goes back to its own colour when the notice's time is up.
class ModuleNotice : public QLabel
{
    Q_OBJECT

public:
    static const QColor kIdle;

    explicit ModuleNotice(QWidget* parent = nullptr);

    // A notice kept until replaced stays, if an error, until the next notice, and otherwise until
    // the work that showed it ends.
    void showNotice(const Notice& notice);
    QColor background() const { return m_background; }
    QColor textColour() const { return m_text; }

    // The panel colour and text colour of a colour name, compared upper-cased.
    static std::pair<QColor, QColor> coloursOf(const QString& name);

private:
    void paint(const QColor& background, const QColor& text);
    // Back to the panel's own colour, without text.
    void idle();

    QTimer m_timer;
    WorkEndWatch* m_workEnd;
    QColor m_background;
    QColor m_text;
};

// The module's notices go to its own notice line; dialogs, questions and the wait cover stay the
// program's.
class ModuleNotifier : public Notifier
{
public:
    ModuleNotifier(ModuleNotice& notice, Notifier& program) : m_notice(notice), m_program(program) {}

    void aviso(const Notice& notice) override { m_notice.showNotice(notice); }
    void avisoModal(const QString& message, const QString& caption) override
    {
        m_program.avisoModal(message, caption);
    }
    bool pergunta(const QString& question) override { return m_program.pergunta(question); }
    void mTempo(const QString& message, const QString& caption, Notice::Span span) override
    {
        m_program.mTempo(message, caption, span);
    }
    void tampa(bool show) override { m_program.tampa(show); }
    void cue(Notice::Cue cue) override { m_program.cue(cue); }

private:
    ModuleNotice& m_notice;
    Notifier& m_program;
};

} // namespace corvela
