#include "TerminalNotifier.h"

#include <cstdio>

namespace corvela {

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

void TerminalNotifier::aviso(const QString& message, const QString& colour, int)
{
    say(colour.isEmpty() ? message : QStringLiteral("[%1] %2").arg(colour, message));
}

void TerminalNotifier::avisoModal(const QString& message, const QString&)
{
    say(message);
}

bool TerminalNotifier::pergunta(const QString& question)
{
    say(question + QStringLiteral(" (não)"));
    return false;
}

void TerminalNotifier::mTempo(const QString& message, const QString&, int)
{
    say(message);
}

} // namespace corvela
