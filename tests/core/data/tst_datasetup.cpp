/*
 * Tests, without opening a database, the helpers that turn configuration into connections.
 * connectionParams parses a four-line block into host, port, database, user and password.
 * tableName accepts only plain identifiers, isRead classifies statements, and isLostLink
 * classifies QSqlError codes and texts. odbcConnectionString builds a driver string with quoted
 * values, and ConnectionSettings::fromSettings reads providers and the local port from an INI
 * file. Each data-driven slot pairs a _data table with a checking slot that QTest runs once per
 * row.
 */
#include "core/config/Settings.h"
#include "core/data/ConnectionParams.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/DriverSetup.h"
#include "core/data/LostLink.h"
#include "core/data/SqlNames.h"

#include <QSettings>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::data;

class TestDataSetup : public QObject
{
    Q_OBJECT

private slots:
    void serverAddress_data();
    void serverAddress();
    void blockFields();
    void tableNames_data();
    void tableNames();
    void reads_data();
    void reads();
    void lostLink_data();
    void lostLink();
    void odbcValuesAreQuoted();
    void providersFromSettings();
};

void TestDataSetup::serverAddress_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("provider");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // Providers travel through the data table as int and are cast back to Provider at 345.
    const int my = int(Provider::MySql);
    const int ss = int(Provider::SqlServer);
    // With no port given, the default depends on the provider: 3306 for MySql and 1433 for
    // SqlServer.
    QTest::newRow("host, MySQL") << "db.example" << my << true << "db.example" << 3306;
    QTest::newRow("host, SQL Server") << "db.example" << ss << true << "db.example" << 1433;
    QTest::newRow("host:port") << "10.0.0.5:3310" << my << true << "10.0.0.5" << 3310;
    QTest::newRow("local: own MariaDB") << "local" << my << true << "127.0.0.1" << 3555;
    QTest::newRow("LOCAL any case, spaces") << "  LOCAL " << ss << true << "127.0.0.1" << 3555;
    // A text with several colons is kept whole as the host, so "::1" gets the default port 3306.
    QTest::newRow("IPv6 carries no port") << "::1" << my << true << "::1" << 3306;
    // Every rejected case makes params fail: a non-numeric port, port 0, a port above 65535, an
    // empty host, or empty text.
    QTest::newRow("port not a number") << "db:x1" << my << false << "" << 0;
    QTest::newRow("port 0") << "db:0" << my << false << "" << 0;
    QTest::newRow("port too big") << "db:65536" << my << false << "" << 0;
    QTest::newRow("no host") << ":3306" << my << false << "" << 0;
    QTest::newRow("empty") << "" << my << false << "" << 0;
}

void TestDataSetup::serverAddress()
{
    QFETCH(QString, server);
    QFETCH(int, provider);
    QFETCH(bool, ok);
    QFETCH(QString, host);
    QFETCH(int, port);
    auto params =
        connectionParams(server + QStringLiteral("\r\nbase\r\nuser\r\npw"), Provider(provider), 3555);
    QCOMPARE(params.ok(), ok);
    if (!ok)
        return;
    QCOMPARE(params.value().host, host);
    QCOMPARE(params.value().port, port);
}

void TestDataSetup::blockFields()
{
    // Database and user are trimmed, while the password keeps its spaces; the fifth line is
    // ignored.
    auto params = connectionParams(QStringLiteral("srv\r\n base \r\n user \r\n pass word \r\nextra"),
                                   Provider::MySql, 3406);
    QVERIFY(params);
    QCOMPARE(params.value().database, QStringLiteral("base"));
    QCOMPARE(params.value().user, QStringLiteral("user"));
    QCOMPARE(params.value().password, QStringLiteral(" pass word "));

    // An empty password is the last line, left as a bare line break.
    auto noPassword = connectionParams(QStringLiteral("srv\r\nbase\r\nroot\r\n"), Provider::MySql, 3406);
    QVERIFY(noPassword);
    QCOMPARE(noPassword.value().user, QStringLiteral("root"));
    QVERIFY(noPassword.value().password.isEmpty());
}

void TestDataSetup::tableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("client web table") << "CDEMO1Pb" << true;
    QTest::newRow("underscore and digits") << "_2024_ft" << true;
    // 64 characters is the longest accepted name.
    QTest::newRow("64 characters") << QString(64, u'a') << true;
    QTest::newRow("65 characters") << QString(65, u'a') << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("space") << "a b" << false;
    QTest::newRow("statement after it") << "t; drop table x" << false;
    QTest::newRow("quote") << "t'" << false;
    QTest::newRow("backtick") << "t`" << false;
    QTest::newRow("bracket") << "t]" << false;
    QTest::newRow("schema dot") << "mysql.user" << false;
    QTest::newRow("comment") << "t--" << false;
    // Only ASCII letters, digits and underscore are accepted, so accented letters fail like
    // punctuation does.
    QTest::newRow("accented letter") << QStringLiteral("ação") << false;
}

void TestDataSetup::tableNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    auto checked = tableName(name);
    QCOMPARE(checked.ok(), ok);
    if (ok)
        QCOMPARE(checked.value(), name);
}

void TestDataSetup::reads_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("read");
    QTest::newRow("select") << "select now()" << true;
    QTest::newRow("upper case, leading space") << "  SELECT * from t" << true;
    // Any whitespace after the keyword counts, including a line break.
    QTest::newRow("line break after keyword") << "select\ncount(*) from t" << true;
    QTest::newRow("parenthesised") << "(select 1) union (select 2)" << true;
    QTest::newRow("insert") << "insert into t values (1)" << false;
    QTest::newRow("update") << "update t set a = 1" << false;
    QTest::newRow("delete") << "delete from t" << false;
    QTest::newRow("create") << "CREATE TABLE t (a int)" << false;
    // The keyword must end where the word ends, so "selected_proc()" is not a read.
    QTest::newRow("word starting with select") << "selected_proc()" << false;
    // The text starts with "if", so it is not a read even though it returns a row.
    QTest::newRow("SQL Server existence test") << "if exists (select 1) select('ok')" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDataSetup::reads()
{
    QFETCH(QString, sql);
    QFETCH(bool, read);
    QCOMPARE(isRead(sql), read);
}

void TestDataSetup::lostLink_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("databaseText");
    QTest::addColumn<bool>("lost");
    QTest::newRow("MySQL gone away") << "2006"
                                     << "MySQL server has gone away" << true;
    QTest::newRow("MySQL lost during query") << "2013"
                                             << "Lost connection" << true;
    QTest::newRow("FreeTDS read failed") << "20004"
                                         << "Read from the server failed" << true;
    // The code field may hold several codes joined by ';'. One lost-link code among them, 2013
    // here, is enough.
    QTest::newRow("codes of several records") << "0;2013"
                                              << "" << true;
    // The 08S01 state in the database text counts even when the code is 0.
    QTest::newRow("ODBC link failure state") << "0"
                                             << "Communication link failure, 08S01" << true;
    QTest::newRow("syntax error") << "1064"
                                  << "You have an error in your SQL syntax" << false;
    QTest::newRow("duplicate key") << "1062"
                                   << "Duplicate entry" << false;
    // Codes are compared whole, so "12013" does not count as 2013.
    QTest::newRow("code containing 2013") << "12013"
                                          << "" << false;
    QTest::newRow("access denied") << "1045"
                                   << "Access denied" << false;
}

void TestDataSetup::lostLink()
{
    QFETCH(QString, code);
    QFETCH(QString, databaseText);
    QFETCH(bool, lost);
    // The QSqlError carries the driver text, the database text, the type and the native code that
    // isLostLink inspects.
    QCOMPARE(isLostLink(QSqlError(QStringLiteral("driver"), databaseText, QSqlError::StatementError, code)),
             lost);
}

void TestDataSetup::odbcValuesAreQuoted()
{
    ConnectionParams p{QStringLiteral("sql.example"), 1433, QStringLiteral("base"), QStringLiteral("u"),
                       QStringLiteral("a;PWD=x}")};
    const QString text = odbcConnectionString(QStringLiteral("FreeTDS"), p);
    QVERIFY(
        text.startsWith(QLatin1String("DRIVER={FreeTDS};SERVER=sql.example;PORT=1433;DATABASE=base;UID=u;")));
    // The password cannot end its pair early or add a pair of its own.
    QVERIFY(text.contains(QLatin1String(";PWD={a;PWD=x}}};")));
    // The last pair has no ';' after it.
    QVERIFY(!text.endsWith(u';'));
}

void TestDataSetup::providersFromSettings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Corvela.ini"));
    {
        // The inner scope destroys QSettings, which writes the file before Settings reads it.
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("geral/provedorWeb"), QStringLiteral("sqlserver"));
        file.setValue(QStringLiteral("geral/portaLocal"), 3499);
    }
    Settings ini(path);

    // The key argument becomes cipherKey. A web provider of "sqlserver" gives SqlServer with the
    // FreeTDS ODBC driver, and roles left unset default to MySql.
    const ConnectionSettings s = ConnectionSettings::fromSettings(ini, QStringLiteral("k"));
    QCOMPARE(s.cipherKey, QStringLiteral("k"));
    QCOMPARE(s.localPort, 3499);
    QCOMPARE(s.role(Role::Web).provider, Provider::SqlServer);
    QCOMPARE(s.role(Role::Web).odbcDriver, QStringLiteral("FreeTDS"));
    QCOMPARE(s.role(Role::Common).provider, Provider::MySql);
    QCOMPARE(s.role(Role::Enrolment).provider, Provider::MySql);
    QCOMPARE(s.role(Role::Data).provider, Provider::MySql);
}

QTEST_GUILESS_MAIN(TestDataSetup)
#include "tst_datasetup.moc"
