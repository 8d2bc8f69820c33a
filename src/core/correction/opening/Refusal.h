#pragma once

#include <QString>

namespace corvela {
class Notifier;
}

namespace corvela::correction {

// Why the correction screen cannot open: a coloured strip, or a dialog when it has a caption.
struct Refusal
{
    QString message;
    QString colour;
    int durationMs = 0;
    QString dialogCaption;

    bool isDialog() const { return !dialogCaption.isEmpty(); }
};

Refusal stripRefusal(const QString& message, int durationMs);
Refusal dialogRefusal(const QString& message, const QString& caption);
// Shows the refusal the way it is meant to be seen.
void showRefusal(const Refusal& refusal, Notifier& notifier);

} // namespace corvela::correction
