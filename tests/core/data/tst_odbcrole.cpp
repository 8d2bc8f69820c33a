/*
 * Runs DataModule's Data role over QODBC against the scratch database. init configures Data as the
 * SqlServer provider with the named ODBC driver and sets its block, so each test only has to call
 * conecta. initTestCase skips the whole run when the driver section is not listed or Qt lacks the
 * QODBC plugin, and otherwise creates notas with two rows. The tests check the driver in use,
 * table checks, positional binding and recovery from a killed connection.
 */
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::data;

// The SQL Server provider goes through QODBC. No SQL Server runs here, so the same plumbing is
// pointed at the MariaDB ODBC driver: the connection string, the QODBC driver, binding and the
// lost-link handling all run for real.
class TestOdbcRole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensThroughOdbc();
    void verificaDB();
    void bindsValues();
    void lostLinkOverOdbc();

private:
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    std::unique_ptr<DataModule> m_module;
};

void TestOdbcRole::initTestCase()
{
    QFile odbcinst(QStringLiteral("/etc/odbcinst.ini"));
    // The driver counts as installed only when its section name appears in the system ODBC driver
    // list.
    if (!odbcinst.open(QIODevice::ReadOnly) || !odbcinst.readAll().contains("[MariaDB Unicode]"))
        QSKIP("the MariaDB ODBC driver is not installed");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt has no QODBC driver here");
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE notas (na INT, nome VARCHAR(40))")));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO notas VALUES (7, 'Ana'), (9, 'João')")));
}

void TestOdbcRole::init()
{
    m_notifier.clear();
    ConnectionSettings settings;
    settings.cipherKey = QString::fromLatin1(test::DatabaseTestCase::kCipherKey);
    // Assigns the provider and the ODBC driver name for the Data role only.
    settings.role(Role::Data) = {Provider::SqlServer, QStringLiteral("MariaDB Unicode")};
    m_module = std::make_unique<DataModule>(settings, m_notifier);
    m_module->connections().setPollInterval(std::chrono::milliseconds(10));
    m_module->connections().setBlock(Role::Data, m_db.block());
}

void TestOdbcRole::cleanup()
{
    m_module.reset();
}

void TestOdbcRole::opensThroughOdbc()
{
    QVERIFY(m_module->conecta(Role::Data));
    // Passing false looks up the named connection without opening it, so only the driver name is
    // checked.
    QCOMPARE(QSqlDatabase::database(connectionName(Role::Data), false).driverName(), QStringLiteral("QODBC"));
    QVERIFY(m_module->verificaConexao(QStringLiteral("Dados")));
}

void TestOdbcRole::verificaDB()
{
    QVERIFY(m_module->conecta(Role::Data));
    QVERIFY(m_module->verificaDB(QStringLiteral("notas")));
    QVERIFY(!m_module->verificaDB(QStringLiteral("faltas")));
}

void TestOdbcRole::bindsValues()
{
    QVERIFY(m_module->conecta(Role::Data));
    // The value 9 is bound to "?". Row 9 holds a non-ASCII name, so this also checks that text
    // survives the Unicode driver.
    auto q = m_module->exec(Role::Data, QStringLiteral("select nome from notas where na = ?"), {9});
    QVERIFY2(q, qPrintable(q.error()));
    QVERIFY(q.value().next());
    QCOMPARE(q.value().value(0).toString(), QStringLiteral("João"));
}

void TestOdbcRole::lostLinkOverOdbc()
{
    QVERIFY(m_module->conecta(Role::Data));
    auto id = m_module->exec(Role::Data, QStringLiteral("select connection_id()"));
    QVERIFY(id && id.value().next());
    // Kills the server session found by its connection id, so the module's connection is lost
    // without its knowledge.
    QVERIFY(m_db.kill(id.value().value(0).toLongLong()));

    // This exec meets the lost link, reconnects and runs again, giving the count 2, and it raises
    // exactly one modal aviso.
    auto q = m_module->exec(Role::Data, QStringLiteral("select count(*) from notas"));
    QVERIFY2(q, qPrintable(q.error()));
    QVERIFY(q.value().next());
    QCOMPARE(q.value().value(0).toInt(), 2);
    const auto modals = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    QCOMPARE(modals.size(), 1);
    QCOMPARE(modals.first().text, QStringLiteral("perdeu conexão dados"));
}

QTEST_GUILESS_MAIN(TestOdbcRole)
#include "tst_odbcrole.moc"
