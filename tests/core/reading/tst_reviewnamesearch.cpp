/*
 * Checks searchRoster against a scratch MySQL database. initTestCase creates a cad_turma table
 * holding five names, then opens a second, named connection to that database, and the search
 * reaches the data only through that name. Rows of the first test pair typed text with the names
 * expected back, in name order. Rows of the second give a table or connection that cannot be
 * searched and must fail with a message.
 */
#include "core/reading/review/NameSearch.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QTest>

using namespace corvela;
using namespace corvela::reading;

namespace {

// initTestCase, both tests and cleanupTestCase all refer to the connection by this name, and
// removeDatabase needs the same name.
const QString kConnection = QStringLiteral("review_search");
const QString kTable = QStringLiteral("cad_turma");

} // namespace

class TestReviewNameSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typedWordsFilterTheRoster_data();
    void typedWordsFilterTheRoster();
    void searchFailsWithoutTheRoster_data();
    void searchFailsWithoutTheRoster();

private:
    test::DatabaseTestCase m_db;
    // This is set only after every setup step has passed, so a broken setup makes each test fail
    // instead of searching nothing.
    bool m_ready = false;
};

void TestReviewNameSearch::initTestCase()
{
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(
        m_db.run(QStringLiteral("create table cad_turma (nome varchar(60), na varchar(20), ngi varchar(10), "
                                "fr varchar(10), gr varchar(10), sl varchar(10))")));
    // Only nome and na are filled, and the other four columns stay null. The doubled quote is SQL
    // escaping and is stored as a single quote.
    QVERIFY(m_db.run(QStringLiteral(
        "insert into cad_turma (nome, na) values ('Bruno Souza', '0201'), ('Ana Maria Souza', '0102'), "
        "('Maria Bruna', '0305'), ('Carlos d''Avila', '0400'), ('Anderson', '0500')")));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConnection);
    // The connection reaches the server through the Unix socket named by CORVELA_TEST_DB_SOCKET.
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + qEnvironmentVariable("CORVELA_TEST_DB_SOCKET"));
    db.setUserName(QStringLiteral("root"));
    db.setDatabaseName(m_db.name());
    QVERIFY(db.open());
    m_ready = true;
}

void TestReviewNameSearch::cleanupTestCase()
{
    // This check lets cleanup run even when initTestCase failed before addDatabase.
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase::database(kConnection).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
}

void TestReviewNameSearch::typedWordsFilterTheRoster_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Text that is only spaces filters nothing, so all five rows come back sorted by name, with
    // "Ana Maria Souza" before "Anderson".
    QTest::newRow("nothing: everyone by name")
        << "  " << QStringList{"Ana Maria Souza", "Anderson", "Bruno Souza", "Carlos d'Avila", "Maria Bruna"};
    QTest::newRow("one word") << "souza" << QStringList{"Ana Maria Souza", "Bruno Souza"};
    QTest::newRow("every word must match") << "  maria   souza " << QStringList{"Ana Maria Souza"};
    QTest::newRow("words in any order") << "brun mar" << QStringList{"Maria Bruna"};
    QTest::newRow("part of a word") << "and" << QStringList{"Anderson"};
    QTest::newRow("a quote is a letter") << "d'avila" << QStringList{"Carlos d'Avila"};
    // The quotes are matched as ordinary letters, and no name contains this text, so the result is
    // empty rather than the whole roster.
    QTest::newRow("quotes do not escape") << "x' or '1'='1" << QStringList();
}

void TestReviewNameSearch::typedWordsFilterTheRoster()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QVERIFY(m_ready);
    const auto rows = searchRoster(kConnection, kTable, typed);
    QVERIFY2(rows, qPrintable(rows.error()));
    QStringList found;
    for (int row = 0; row < rows.value().rowCount(); ++row)
        found << rows.value().text(row, u"nome");
    QCOMPARE(found, names);
    // Every column of the roster comes along, for the list to show.
    QCOMPARE(rows.value().fieldCount(), 6);
}

void TestReviewNameSearch::searchFailsWithoutTheRoster_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("table");
    QTest::newRow("no such table") << kConnection << "cad_nenhuma";
    // A table name that carries extra SQL must be rejected, not placed into the query.
    QTest::newRow("a table name that is not one") << kConnection << "cad_turma where 1=1";
    QTest::newRow("no such connection") << "nenhuma" << kTable;
}

void TestReviewNameSearch::searchFailsWithoutTheRoster()
{
    QFETCH(QString, connection);
    QFETCH(QString, table);
    QVERIFY(m_ready);
    const auto rows = searchRoster(connection, table, QStringLiteral("souza"));
    QVERIFY(!rows);
    // Every failure must carry a non-empty message for the caller to show.
    QVERIFY(!rows.error().isEmpty());
}

QTEST_GUILESS_MAIN(TestReviewNameSearch)
#include "tst_reviewnamesearch.moc"
