#pragma once

#include "core/memtable/MemTable.h"

#include <QString>

namespace corvela {
class Notifier;
}

namespace corvela::rules {

// The ready-made rule sheets the editor offers.
enum class RuleModel
{
    Basico,
    Enem,
    Exemplo,
};

MemTable ruleModel(RuleModel model);
QString modelQuestion(RuleModel model);
QString modelNotice(RuleModel model);
// Asks, and on yes replaces the editable copy with the model. True when it was replaced.
bool loadModel(MemTable& copy, RuleModel model, Notifier& notifier);

} // namespace corvela::rules
