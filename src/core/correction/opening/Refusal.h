#pragma once

#include "core/notify/Notice.h"

#include <QString>

namespace corvela {
class Notifier;
}

namespace corvela::correction {

// Why the correction screen cannot open: an error notice, or a dialog when it has a caption.
struct Refusal
{
    QString message;
    Notice::Span span = Notice::UntilReplaced;
    QString dialogCaption;

    bool isDialog() const { return !dialogCaption.isEmpty(); }
    // The notice a refusal shown on the strip is.
    Notice notice() const { return {Notice::Error, message, span}; }
};

Refusal stripRefusal(const QString& message, Notice::Span span);
Refusal dialogRefusal(const QString& message, const QString& caption);
// Shows the refusal the way it is meant to be seen.
void showRefusal(const Refusal& refusal, Notifier& notifier);

} // namespace corvela::correction
