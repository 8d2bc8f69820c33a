#include "correction/opening/Refusal.h"

#include "notify/NoticeColours.h"
#include "notify/Notifier.h"

namespace corvela::correction {

Refusal stripRefusal(const QString& message, int durationMs)
{
    return {message, notice::red, durationMs, {}};
}

Refusal dialogRefusal(const QString& message, const QString& caption)
{
    return {message, {}, 0, caption};
}

void showRefusal(const Refusal& refusal, Notifier& notifier)
{
    if (refusal.isDialog())
        notifier.avisoModal(refusal.message, refusal.dialogCaption);
    else
        notifier.aviso(refusal.message, refusal.colour, refusal.durationMs);
}

} // namespace corvela::correction
