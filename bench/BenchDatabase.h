/*
 * Gives a write benchmark a MySQL database of its own on a test server reached through a Unix
 * socket, and points a DataModule's data role at it. open connects as root on a named admin
 * connection, reads the server's port, then creates and selects a database. run executes SQL on
 * that same connection. connect must come after a successful open, because it uses the port and
 * name that open stored. The destructor drops only a database that open created. runWithTestServer
 * removes the admin connection once the benchmark returns, so the BenchDatabase must be a local of
 * the benchmark function.
 */
#pragma once

#include "core/data/BlockCipher.h"
#include "core/data/DataModule.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <functional>

namespace corvela::bench {

// A database of its own on the test server (CORVELA_TEST_DB_SOCKET) for a benchmark that writes:
// created on opening, dropped when the benchmark is done.
class BenchDatabase
{
public:
    // The Qt connection name that open registers and run and the destructor look up.
    // runWithTestServer removes the connection by this name.
    static constexpr const char* AdminConnection = "bench_admin";

    ~BenchDatabase()
    {
        // m_name stays empty when open fails at or before CREATE DATABASE, so nothing this object
        // did not create is dropped.
        if (!m_name.isEmpty())
            run(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
    }

    bool open(const QString& socket, const QString& prefix)
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), AdminConnection);
        admin.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket);
        admin.setUserName(QStringLiteral("root"));
        if (!admin.open()) {
            std::fprintf(stderr, "test server did not open: %s\n", qPrintable(admin.lastError().text()));
            return false;
        }
        QSqlQuery port(admin);
        if (!port.exec(QStringLiteral("select @@port")) || !port.next())
            return false;
        m_port = port.value(0).toString();
        // The millisecond stamp keeps names apart between runs, e.g. prefix bench_correction and
        // stamp 123456 give bench_correction_123456.
        const QString name = prefix + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (!run(QStringLiteral("CREATE DATABASE ") + name))
            return false;
        // m_name is set only after CREATE succeeds, so the destructor drops only an existing
        // database.
        m_name = name;
        // USE makes later admin statements, such as the benchmarks' CREATE TABLE, land in the new
        // database.
        return run(QStringLiteral("USE ") + m_name);
    }

    bool run(const QString& sql)
    {
        // Needs open to have added the connection first.
        QSqlQuery q(QSqlDatabase::database(AdminConnection));
        if (q.exec(sql))
            return true;
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }

    // Points the module's data role at this database and connects it.
    bool connect(data::DataModule& module, const data::ConnectionSettings& settings)
    {
        // The block holds host:port, the database name and the user, each followed by CRLF. It is
        // enciphered with the settings' key, and value() is taken without checking for failure.
        const QString block = QStringLiteral("127.0.0.1:") + m_port + QStringLiteral("\r\n") + m_name +
                              QStringLiteral("\r\nroot\r\n");
        module.connections().setBlock(data::Role::Data,
                                      data::BlockCipher(settings.cipherKey).encipher(block).value());
        return module.conecta(data::Role::Data);
    }

private:
    QString m_name;
    QString m_port;
};

// main() of a benchmark that needs the test server: skipped with a message when there is none.
inline int runWithTestServer(int argc, char** argv,
                             const std::function<int(const QString& socket)>& benchmark)
{
    QCoreApplication app(argc, argv);
    const QString socket = qEnvironmentVariable("CORVELA_TEST_DB_SOCKET");
    if (socket.isEmpty()) {
        std::printf("skipped: CORVELA_TEST_DB_SOCKET is not set (scripts/db starts a test server)\n");
        return 0;
    }
    const int status = benchmark(socket);
    QSqlDatabase::removeDatabase(QString::fromLatin1(BenchDatabase::AdminConnection));
    return status;
}

} // namespace corvela::bench
