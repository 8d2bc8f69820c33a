/*
 * Sends card statements through the data module's data role when it was built with one, or else
 * through a named connection.
 */
#include "core/batch/BatchLink.h"

#include "core/data/BoundStatement.h"
#include "core/data/DataModule.h"
#include "core/data/Role.h"

#include <QSqlError>

namespace corvela::batch {

BatchLink::BatchLink(data::DataModule& module)
    : m_module(&module), m_connectionName(data::connectionName(data::Role::Data))
{
}

BatchLink::BatchLink(QString connectionName) : m_connectionName(std::move(connectionName)) {}

Result<QSqlQuery> BatchLink::exec(const QString& sql, const QVariantList& bindings)
{
    if (m_module)
        return m_module->exec(data::Role::Data, sql, bindings);
    // The connection is looked up without being opened, so one that is closed is refused rather
    // than opened here.
    QSqlDatabase db = database();
    if (!db.isOpen())
        return Result<QSqlQuery>::failure(QStringLiteral("conexão fechada: ") + m_connectionName);
    QSqlQuery query(db);
    if (!data::execBound(query, sql, bindings))
        return Result<QSqlQuery>::failure(query.lastError().text());
    return query;
}

QSqlDatabase BatchLink::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

} // namespace corvela::batch
