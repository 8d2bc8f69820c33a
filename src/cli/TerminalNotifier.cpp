/*
 * Shows notices on standard error, one line each. aviso prefixes a notice with its kind's tag when
 * the kind has one; captions and spans are ignored. pergunta prints the question marked " (não)"
 * and answers false.
 */
#include "cli/TerminalNotifier.h"

#include <cstdio>

namespace corvela {

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

// The words a notice's kind has always been tagged with on the terminal; a slow machine goes
// untagged.
QString kindTag(Notice::Kind kind)
{
    switch (kind) {
    case Notice::Error:
        return QStringLiteral("vermelho");
    case Notice::Progress:
        return QStringLiteral("azul");
    case Notice::Done:
    case Notice::Waiting:
        return QStringLiteral("verde");
    case Notice::ActionNeeded:
        return QStringLiteral("amarelo");
    case Notice::Note:
        return QStringLiteral("ambar");
    case Notice::Change:
        return QStringLiteral("roxo");
    case Notice::Busy:
        break;
    }
    return {};
}

} // namespace

void TerminalNotifier::aviso(const Notice& notice)
{
    const QString tag = kindTag(notice.kind);
    // For example, an Error notice "falhou" prints "[vermelho] falhou", while a Busy notice prints
    // its text alone.
    say(tag.isEmpty() ? notice.text : QStringLiteral("[%1] %2").arg(tag, notice.text));
}

void TerminalNotifier::avisoModal(const QString& message, const QString&)
{
    say(message);
}

bool TerminalNotifier::pergunta(const QString& question)
{
    say(question + QStringLiteral(" (não)"));
    // The answer is always no, so a batch run never blocks waiting for input.
    return false;
}

void TerminalNotifier::mTempo(const QString& message, const QString&, Notice::Span)
{
    say(message);
}

} // namespace corvela
