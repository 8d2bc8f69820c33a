/*
 * Toggles the essay in a rule sheet after asking the operator, removing it when present and adding
 * it otherwise; a "no" leaves the sheet untouched.
 */
#include "core/rules/EssaySwitch.h"

#include "core/notify/Notifier.h"
#include "core/rules/RuleSheet.h"

namespace corvela::rules {

bool redacao(MemTable& rules, Notifier& notifier)
{
    if (hasEssay(rules)) {
        if (!notifier.pergunta(QStringLiteral("Redação já esta incluida, deseja remover?")))
            return false;
        removeEssay(rules);
        return true;
    }
    if (!notifier.pergunta(QStringLiteral("  Incluir Redação ?")))
        return false;
    addEssay(rules);
    return true;
}

} // namespace corvela::rules
