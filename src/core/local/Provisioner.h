#pragma once

#include "core/common/Result.h"
#include "core/config/KeyStore.h"
#include "core/local/LocalSchema.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace corvela {

// What the provisioning creates on the server. Tests give names of their own, so they never meet
// the installation's databases on a shared server.
struct LocalNames
{
    QString main = QStringLiteral("kelum");
    QString data = QStringLiteral("dados_demo1");
    QString web = QStringLiteral("web_demo1");
    QString common = QStringLiteral("comum");
    QString user = QStringLiteral("corvela");
};

// Makes a server ready for the local default: the application user with a random password, its
// grants, the main database with its tables and first rows, the demo client DEMO1 with its data,
// web and common databases, and the installation's main block file. Running it again changes
// nothing; the user's password survives as long as the main block file that records it.
class Provisioner
{
public:
    using Progress = std::function<void(const QString& line)>;

    // root: an open connection with the rights to create users and databases.
    Provisioner(QSqlDatabase root, KeyStore keys, QString rootFolder, LocalNames names = {});

    Status run(const Progress& progress = {});

private:
    Status checkNames() const;
    Result<QString> knownPassword(const QByteArray& mainKey) const;
    Result<QString> ensureUser(const QByteArray& mainKey);
    Status ensureDatabases();
    Status ensureGrants();
    Status ensureTables();
    Status ensureIndexes(const QString& database, const local_schema::Table& table);
    Status ensureForms(const QString& password);
    Status ensureLogo();
    Status ensureDemoClient(const QString& password);
    Status ensureMainBlock(const QByteArray& mainKey, const QString& password);

    Status exec(const QString& sql, const QVariantList& values = {});
    Result<qint64> count(const QString& sql, const QVariantList& values);
    // The privileges the program's user holds on a database from a host, sorted.
    Result<QStringList> schemaPrivileges(const QString& database, const QString& host);
    void say(const QString& line) const;

    QSqlDatabase m_root;
    KeyStore m_keys;
    QString m_rootFolder;
    LocalNames m_names;
    Progress m_progress;
};

} // namespace corvela
