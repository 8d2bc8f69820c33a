#pragma once

#include "core/common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::project {

// The answer column of one sheet in the batch table and the width its key asks for.
struct BatchSheet
{
    int index = 0; // 1..10
    int keyLength = 0;
};

// How the batch table's sheet columns stand against the keys; a width of -1 means the column is
// missing.
struct BatchColumnState
{
    QString column;
    int width = -1;
    int keyLength = 0;

    bool inLine() const { return width == keyLength; }
};

// Keeps the batch table (reference + "_lote") of a project in line with its answer keys: a key
// that grew or a sheet that was added needs a wider or a new answer column.
class CatalogueBatchCheck
{
public:
    explicit CatalogueBatchCheck(const InstallationContext& installation);

    Result<QList<BatchColumnState>> state(const QString& projectName, const QString& reference,
                                          const QList<BatchSheet>& sheets);
    // The lines of the structural-change panel, one per sheet.
    Result<QStringList> verifica(const QString& projectName, const QString& reference,
                                 const QList<BatchSheet>& sheets);
    // Adds missing sheet columns with their check columns and sets every width to its key length.
    Status realinhamento(const QString& projectName, const QString& reference,
                         const QList<BatchSheet>& sheets);

    static QString line(const BatchColumnState& state);

private:
    data::DataModule& m_module;
    Notifier& m_notifier;
};

} // namespace corvela::project
