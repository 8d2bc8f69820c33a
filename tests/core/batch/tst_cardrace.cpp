/*
 * Races two threads that save the two sheets of the same new students at the same time, then
 * checks that each student ends up as a single batch row. Each station opens its own MySQL
 * connection inside its thread and writes through CardWriter. A two-party std::barrier lines the
 * stations up before every round. Each station's errors go to its own list, which is read only
 * after both threads have joined. The final query groups rows by na to count the cards and collect
 * both sheets' answers.
 */
#include "core/batch/BatchLink.h"
#include "core/batch/BatchStore.h"
#include "core/batch/CardWriter.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <barrier>
#include <memory>
#include <thread>

using namespace corvela;
using namespace corvela::batch;

namespace {

constexpr int kRounds = 20;

BatchLayout layout()
{
    BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    // Both sheets have four questions, matching the four-letter answers the stations save.
    l.sheets = {{1, 4}, {2, 4}};
    return l;
}

QString studentOf(int round)
{
    return QStringLiteral("R%1").arg(round);
}

} // namespace

// Two stations save the two sheets of the same new students at the same moment, each through its
// own connection from its own thread.
class TestCardRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void differentSheetsOfOneNewStudentLandInOneCard();

private:
    // One station: its own connection, made in its thread, saving `sheet` of every student.
    void station(int sheet, std::barrier<>& start, QStringList& errors) const;

    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestCardRace::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);

    BatchStore store(test::installationContext(*m_module, m_notifier));
    QVERIFY(store.abreLote(layout(), 1).ok());
}

void TestCardRace::station(int sheet, std::barrier<>& start, QStringList& errors) const
{
    // Named per sheet, so the two threads never share a connection; a Qt SQL connection may be
    // used only in the thread that created it.
    const QString name = QStringLiteral("station%1").arg(sheet);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_db.port());
        db.setDatabaseName(m_db.name());
        db.setUserName(QStringLiteral("root"));
        if (!db.open())
            errors << db.lastError().text();
        CardWriter writer(BatchLink(name), layout());
        for (int round = 0; round < kRounds; ++round) {
            // Each round waits for the other station, so both save the same student's sheets
            // together.
            start.arrive_and_wait();
            CardEntry entry;
            entry.na = studentOf(round);
            entry.sheet = sheet;
            entry.questionCount = 4;
            entry.answers = sheet == 1 ? QStringLiteral("AAAA") : QStringLiteral("BBBB");
            auto saved = writer.gravaCartao(entry);
            if (!saved)
                errors << saved.error();
        }
        db.close();
    }
    // The inner scope destroys the db handle before removeDatabase, which expects no live handle
    // to the connection.
    QSqlDatabase::removeDatabase(name);
}

void TestCardRace::differentSheetsOfOneNewStudentLandInOneCard()
{
    std::barrier<> start(2);
    QStringList errorsA;
    QStringList errorsB;
    {
        // jthread joins at the end of this scope, so both error lists are complete before they are
        // compared.
        std::jthread a([&] { station(1, start, errorsA); });
        std::jthread b([&] { station(2, start, errorsB); });
    }
    QCOMPARE(errorsA, QStringList());
    QCOMPARE(errorsB, QStringList());

    QSqlQuery q(m_db.root());
    QVERIFY(
        q.exec(QStringLiteral("SELECT na, count(*), max(tipo), max(Prova_A), max(Prova_B) FROM Prova_1_lote "
                              "GROUP BY na ORDER BY na")));
    QStringList cards;
    while (q.next())
        cards << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString());
    QStringList expected;
    for (int round = 0; round < kRounds; ++round)
        expected << studentOf(round) + QStringLiteral(" 1 AB........ AAAA BBBB");
    expected.sort();
    QCOMPARE(cards, expected);
}

QTEST_GUILESS_MAIN(TestCardRace)
#include "tst_cardrace.moc"
