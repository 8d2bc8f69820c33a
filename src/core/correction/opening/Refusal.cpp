/*
 * Builds refusals and shows them. A refusal with a caption becomes a modal dialog; any other goes
 * to the strip as an error notice with its own span.
 */
#include "core/correction/opening/Refusal.h"

#include "core/notify/Notifier.h"

namespace corvela::correction {

Refusal stripRefusal(const QString& message, Notice::Span span)
{
    return {message, span, {}};
}

Refusal dialogRefusal(const QString& message, const QString& caption)
{
    return {message, Notice::UntilReplaced, caption};
}

void showRefusal(const Refusal& refusal, Notifier& notifier)
{
    if (refusal.isDialog())
        notifier.avisoModal(refusal.message, refusal.dialogCaption);
    else
        notifier.aviso(refusal.notice());
}

} // namespace corvela::correction
