#pragma once

#include "core/context/InstallationContext.h"
#include "core/correction/CorrectionInput.h"
#include "core/correction/opening/Refusal.h"

#include <QString>

#include <optional>

namespace corvela {
class InstallationContext;
class Notifier;
class Settings;
namespace data {
class DataModule;
}
namespace project {
struct ProjectContext;
class SheetSet;
} // namespace project
namespace rules {
class RuleStore;
}
} // namespace corvela

namespace corvela::correction {

// The project open on the project screen, with its sheets and rules; a null member means that no
// project is open.
struct OpenProject
{
    const project::ProjectContext* context = nullptr;
    project::SheetSet* sheets = nullptr;
    rules::RuleStore* rules = nullptr;
};

// What the opening gives: everything the run reads, or why the screen stays closed.
struct Opening
{
    std::optional<CorrectionInput> input;
    Refusal refusal;

    bool ok() const { return input.has_value(); }
};

// Opening the correction screen: the checks, in their order, that a run can be made, then every
// input of the run loaded at once, so the run itself never touches the database. Refusals are
// returned, not shown; the batch and roster openers tell their own troubles as they always do.
class CorrectionOpening
{
public:
    explicit CorrectionOpening(const InstallationContext& installation);

    Opening abreCorrecao(const OpenProject& project);

private:
    std::optional<Refusal> check(const OpenProject& project, CorrectionInput& input);
    std::optional<Refusal> load(const OpenProject& project, CorrectionInput& input);

    // The batch and roster the opening reads are opened in the same installation.
    InstallationContext m_installation;
    data::DataModule& m_module;
    Notifier& m_notifier;
    const Settings& m_settings;
    QString m_clientCode;
};

} // namespace corvela::correction
