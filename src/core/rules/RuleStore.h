#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvela {
class InstallationContext;
class Notifier;
} // namespace corvela

namespace corvela::data {
class DataModule;
}

namespace corvela::project {
class SheetSet;
}

namespace corvela::rules {

struct StoredRule
{
    MemTable rules;
    int points = 0;
};

// The rule sheet of a project in the catalogue (`regra`, packed with the project-data key) and
// the operations that rebuild and store it.
class RuleStore
{
public:
    explicit RuleStore(const InstallationContext& installation);

    // The rule sheet and points of a project (by reference name). An empty sheet is started with
    // its root and stored at once; one that does not begin with the root gets a fresh root.
    std::optional<StoredRule> abreRegra(const QString& reference);
    // Stores the rule sheet, ordered by level and order number.
    Status gravaRegra(const QString& reference, MemTable rules);
    // Stores the rule sheet and the points in one statement, so they never disagree.
    Status gravaRegraEPontos(const QString& reference, MemTable rules, int points);
    // The basic rule sheet of the sheets, stored.
    bool salvaRegraBasico(const QString& reference, const project::SheetSet& sheets);
    // "Grava" of the rule editor: cleans the copy, stores it with its points. Gives the points.
    std::optional<int> gravaEditor(const QString& reference, const QString& projectName, MemTable& copy);
    // "recontruir regra": after the operator's yes, rebuilds the rule sheet from the allocations,
    // stores it and empties the project's correction file. True when it was stored.
    bool bmakeRegra(const QString& reference, const project::SheetSet& sheets, const MemTable& subjects,
                    bool essay, bool automatic, const QString& projectFolder);

private:
    Status write(const QString& sql, const QVariantList& bindings);
    bool reported(const Status& status);

    data::DataModule& m_module;
    Notifier& m_notifier;
    QByteArray m_projectKey;
};

// A correction made before the rule changed is stale: its file (folder + reference + ".corr") is
// emptied when there is one.
Status esvaziaCorrecao(const QString& projectFolder, const QString& reference);

} // namespace corvela::rules
