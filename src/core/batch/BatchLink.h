#pragma once

#include "core/common/Result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace corvela::data {
class DataModule;
}

namespace corvela::batch {

// Where card statements go: the data role of the program's module, or a connection of its own
// that a worker thread opened (Qt ties a connection to the thread that made it, and a reading
// station may save cards away from the UI thread).
class BatchLink
{
public:
    explicit BatchLink(data::DataModule& module);
    explicit BatchLink(QString connectionName);

    Result<QSqlQuery> exec(const QString& sql, const QVariantList& bindings = {});
    QSqlDatabase database() const;

private:
    data::DataModule* m_module = nullptr;
    QString m_connectionName;
};

} // namespace corvela::batch
