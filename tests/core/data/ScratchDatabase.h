#pragma once

#include "data/BlockCipher.h"
#include "data/DataModule.h"
#include "local/LocalSchema.h"
#include "roster/RosterSchema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <memory>

namespace corvela::test {

// A database of its own on the private test server (CORVELA_TEST_DB_SOCKET): root through the
// socket for setting up and checking, TCP on 127.0.0.1 for the blocks under test, since the
// blocks name a server address. Dropped when the fixture goes.
class ScratchDatabase
{
public:
    static constexpr const char* kCipherKey = "chave de conexao dos testes";

    // False when there is no test server; the caller skips.
    bool create()
    {
        if (!connectAdmin())
            return false;
        m_name = QStringLiteral("tst_%1_%2_%3")
                     .arg(QCoreApplication::applicationName().left(20))
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDateTime::currentMSecsSinceEpoch());
        m_owned = true;
        run(QStringLiteral("CREATE DATABASE ") + m_name);
        run(QStringLiteral("USE ") + m_name);
        return true;
    }

    // The database another process of the test created, which stays that process's to drop.
    bool attach(const QString& name)
    {
        if (!connectAdmin())
            return false;
        m_name = name;
        return run(QStringLiteral("USE ") + m_name);
    }

    ~ScratchDatabase()
    {
        if (m_owned)
            run(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
        if (QSqlDatabase::contains(adminName()))
            QSqlDatabase::removeDatabase(adminName());
    }

    const QString& name() const { return m_name; }
    int port() const { return m_port; }
    QString server() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }

    // Lines 1-4 of a block reaching this database as root.
    QString blockText(const QString& password = {}) const
    {
        return server() + QStringLiteral("\r\n") + m_name + QStringLiteral("\r\nroot\r\n") + password;
    }
    QString block(const QString& password = {}) const
    {
        return data::BlockCipher(QString::fromLatin1(kCipherKey)).encipher(blockText(password)).value();
    }

    bool run(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(adminName()));
        const bool ok = q.exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return ok;
    }
    QVariant value(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(adminName()));
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    bool hasTable(const QString& table) const
    {
        return value(
                   QStringLiteral("select count(*) from information_schema.tables where table_schema = '%1' "
                                  "and table_name = '%2'")
                       .arg(m_name, table))
                   .toInt() == 1;
    }
    // The project catalogue exactly as provisioning creates it, empty.
    bool createCatalogue() const
    {
        return recreate(local_schema::dataTables(), {QStringLiteral("wwwKelumprojeto")}) &&
               run(QStringLiteral("DROP TABLE IF EXISTS wwwKelumprojetoExcluido"));
    }

    // A roster table as the program creates it; opening it adds the newer columns.
    bool createRoster(const QString& table) const { return run(roster::rosterTemplate(table)); }

    // Tables of the main database (the template store, the reading templates) exactly as
    // provisioning creates them, empty.
    bool createMainTables(const QStringList& names) const
    {
        return recreate(local_schema::mainTables(), names);
    }

    // A data module whose data and main roles both reach this database, already connected.
    std::unique_ptr<data::DataModule> connectedModule(Notifier& notifier) const
    {
        data::ConnectionSettings settings;
        settings.cipherKey = QString::fromLatin1(kCipherKey);
        auto module = std::make_unique<data::DataModule>(settings, notifier);
        module->connections().setPollInterval(std::chrono::milliseconds(10));
        for (data::Role role : {data::Role::Data, data::Role::Main}) {
            module->connections().setBlock(role, block());
            if (!module->conecta(role))
                return nullptr;
        }
        return module;
    }

    // Ends a connection from the server side, as a server restart or a network cut would.
    bool kill(qlonglong connectionId) const
    {
        return run(QStringLiteral("KILL ") + QString::number(connectionId));
    }

private:
    bool connectAdmin()
    {
        const QString socket = qEnvironmentVariable("CORVELA_TEST_DB_SOCKET");
        if (socket.isEmpty())
            return false;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), adminName());
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket);
        db.setUserName(QStringLiteral("root"));
        if (!db.open())
            qFatal("test server did not open: %s", qPrintable(db.lastError().text()));
        m_port = value(QStringLiteral("select @@port")).toInt();
        return true;
    }

    bool recreate(const QList<local_schema::Table>& tables, const QStringList& names) const
    {
        for (const QString& name : names) {
            if (!run(QStringLiteral("DROP TABLE IF EXISTS ") + name))
                return false;
            const auto table = std::find_if(tables.begin(), tables.end(),
                                            [&name](const local_schema::Table& t) { return t.name == name; });
            if (table == tables.end() || !run(local_schema::createStatement(m_name, *table)))
                return false;
        }
        return true;
    }

    static QString adminName() { return QStringLiteral("admin_scratch"); }

    QString m_name;
    int m_port = 0;
    bool m_owned = false;
};

} // namespace corvela::test
