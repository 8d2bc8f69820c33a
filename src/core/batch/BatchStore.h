#pragma once

#include "core/batch/BatchLayout.h"
#include "core/common/Result.h"
#include "core/context/InstallationContext.h"

#include <QSet>
#include <QString>

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::batch {

// The batch table of the open project: made when missing, mended and brought up to date when
// opened, and refused while its answer columns no longer fit the project's sheets.
class BatchStore
{
public:
    explicit BatchStore(const InstallationContext& installation);

    // Creates the table when it does not exist yet; an existing table is left as it is.
    Status criaLote(const BatchLayout& layout);
    // Creates, repairs and upgrades the table, then checks its sheet columns. A failure has been
    // told to the operator already; a structural mismatch sends them to realignment.
    Status abreLote(const BatchLayout& layout, int sheet);
    Result<int> contaLote(const BatchLayout& layout);
    // "k" when `na` can take a new card, otherwise the reason.
    Result<QString> verificaNaLote(const BatchLayout& layout, const QString& na, int digitCount);

private:
    Result<QSet<QString>> columns(const QString& table);
    Status upgrade(const QString& table, const BatchLayout& layout);
    Status checkStructure(const BatchLayout& layout);
    Status run(const QString& sql, const QVariantList& bindings = {});

    // The catalogue check a mended table runs works in the same installation.
    InstallationContext m_installation;
    data::DataModule& m_module;
    Notifier& m_notifier;
};

} // namespace corvela::batch
