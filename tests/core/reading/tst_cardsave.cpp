/*
 * Checks how a read sheet becomes a batch card. cardEntry turns a SheetReading and the sheet
 * settings into a CardEntry, and needs no database. salvaCartao writes through a CardWriter into
 * the Prova_1_lote table and adds each saved student to a BatchNumbers set. The database tests
 * share one batch, opened on first use by openBatch, so each uses its own student number (555,
 * 556, 557) and reads back only its own row through card.
 */
#include "core/batch/BatchLink.h"
#include "core/batch/BatchStore.h"
#include "core/batch/CardWriter.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/reading/run/CardSave.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::reading;

namespace {

// Questions per sheet, used both in the layout and as the question count given to cardEntry and
// salvaCartao, so the writer and the entries agree.
constexpr int kQuestions = 4;

batch::BatchLayout layout()
{
    batch::BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    // Three sheets. The tests save sheet 3 into the Prova_C column and sheet 1 into Prova_A, so
    // each sheet's answers land in a column of its own.
    l.sheets = {{1, kQuestions}, {2, kQuestions}, {3, kQuestions}};
    return l;
}

// A sheet read for a student the roster knows.
SheetReading readSheet(const QString& number, const QString& answers, const QString& booklet)
{
    SheetReading r;
    r.number = number;
    r.marks.answers = answers;
    r.marks.booklet = booklet;
    r.student.number = number;
    // found is set so the reading counts as a known student; the entry test checks that ngi, fr,
    // gr and sl are copied from here, e.g. ngi NGI-1234567.
    r.student.found = true;
    r.student.name = QStringLiteral("Aluna");
    r.student.ngi = QStringLiteral("NGI-") + number;
    r.student.fr = QStringLiteral("Tard");
    r.student.gr = QStringLiteral("9A");
    r.student.sl = QStringLiteral("B");
    return r;
}

} // namespace

class TestCardSave : public QObject
{
    Q_OBJECT

private slots:
    void entryTakesTheSheetAndTheStudent_data();
    void entryTakesTheSheetAndTheStudent();
    void newCardMarksTheSheetPosition();
    void laterSheetMergesIntoTheCardAndKeepsItsNgi();
    void failedWriteLeavesTheNumberOutOfTheBatch();

private:
    // The batch table of a scratch project and a writer into it; false without a test server.
    bool openBatch();
    QStringList card(const QString& na, const QString& column) const;

    // Declared before m_notifier and m_module, which are bound from it during construction and so
    // rely on members being initialised in declaration order.
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Null until openBatch succeeds; its presence is what tells openBatch the batch already
    // exists.
    std::unique_ptr<batch::CardWriter> m_writer;
};

bool TestCardSave::openBatch()
{
    // One batch for the whole test: each function saves students of its own.
    if (m_writer)
        return true;
    if (!m_db.tryStart(test::DatabaseTestCase::Stage::ScratchConnected))
        return false;
    batch::BatchStore store(test::installationContext(*m_module, m_notifier));
    // Without the table no later save can be checked, so qFatal ends the whole run rather than
    // failing one function.
    if (!store.abreLote(layout(), 1).ok())
        qFatal("the batch table was not made");
    m_writer = std::make_unique<batch::CardWriter>(batch::BatchLink(*m_module), layout());
    return true;
}

QStringList TestCardSave::card(const QString& na, const QString& column) const
{
    QSqlQuery q(m_db.root());
    // A new card's ngi is its own stamp: shown as "nfi" so the rows can be compared.
    q.prepare(QStringLiteral("select if(ngi=nfi, 'nfi', ngi), tipo, cad, ") + column +
              QStringLiteral(" from Prova_1_lote where na=?"));
    // Only na is bound; the column name is pasted into the SQL text, since placeholders cannot
    // stand for identifiers.
    q.addBindValue(na);
    QStringList rows;
    // A failed query gives an empty list, the same as a student with no card.
    if (q.exec())
        while (q.next())
            rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString() +
                        u'|' + q.value(3).toString();
    return rows;
}

void TestCardSave::entryTakesTheSheetAndTheStudent_data()
{
    QTest::addColumn<bool>("essay");
    QTest::addColumn<bool>("bookletCheck");
    QTest::addColumn<QString>("booklet");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QChar>("savedBooklet");
    QTest::addColumn<QString>("savedAnswers");
    QTest::newRow("answers with a question without region") << false << true << "2"
                                                            << "A CD" << QChar(u'2') << "A CD";
    // With the check off, the booklet text is ignored and '0' is saved.
    QTest::newRow("booklet check off") << false << false << "3"
                                       << "ABCD" << QChar(u'0') << "ABCD";
    // Only the first digit of a two-digit booklet is kept: "12" saves '1'.
    QTest::newRow("two-digit booklet") << false << true << "12"
                                       << "ABCD" << QChar(u'1') << "ABCD";
    QTest::newRow("no booklet text") << false << true << ""
                                     << "ABCD" << QChar(u'0') << "ABCD";
    // For an essay the points string 0305 replaces the answers.
    QTest::newRow("essay saves the points") << true << true << "0"
                                            << "ABCD" << QChar(u'0') << "0305";
}

void TestCardSave::entryTakesTheSheetAndTheStudent()
{
    QFETCH(bool, essay);
    QFETCH(bool, bookletCheck);
    QFETCH(QString, booklet);
    QFETCH(QString, answers);
    QFETCH(QChar, savedBooklet);
    QFETCH(QString, savedAnswers);
    SheetReading r = readSheet(QStringLiteral("1234567"), answers, booklet);
    r.marks.points = QStringLiteral("0305");
    const batch::CardEntry entry = cardEntry(r, {7, kQuestions, essay, bookletCheck});
    QCOMPARE(entry.answers, savedAnswers);
    QCOMPARE(entry.booklet, savedBooklet);
    QCOMPARE(entry.essay, essay);
    QCOMPARE(entry.sheet, 7);
    QCOMPARE(entry.questionCount, kQuestions);
    QCOMPARE(QStringList({entry.na, entry.ngi, entry.fr, entry.gr, entry.sl}),
             QStringList({"1234567", "NGI-1234567", "Tard", "9A", "B"}));
    QVERIFY(!entry.manual);
}

void TestCardSave::newCardMarksTheSheetPosition()
{
    CORVELA_REQUIRE_DATABASE(openBatch());
    BatchNumbers numbers;
    // Sheet 3 of a new card: tipo gets C at the third of its ten places and cad gets booklet 2 at
    // the third, giving ..C....... and 0020000000. The answers go to Prova_C with the blank kept,
    // and the ngi column equals nfi rather than the roster's NGI-555.
    auto saved = salvaCartao(readSheet(QStringLiteral("555"), QStringLiteral("AB D"), QStringLiteral("2")),
                             {3, kQuestions, false, true}, *m_writer, numbers);
    QVERIFY2(saved, qPrintable(saved.error()));
    QVERIFY(saved.value().created);
    QCOMPARE(card(QStringLiteral("555"), QStringLiteral("Prova_C")),
             QStringList{QStringLiteral("nfi|..C.......|0020000000|AB D")});
    QVERIFY(numbers.contains(QStringLiteral("555")));
}

void TestCardSave::laterSheetMergesIntoTheCardAndKeepsItsNgi()
{
    CORVELA_REQUIRE_DATABASE(openBatch());
    BatchNumbers numbers;
    const SheetReading first = readSheet(QStringLiteral("556"), QStringLiteral("ABCD"), QStringLiteral("2"));
    // Sheet 3 with booklet 2 creates the card; the second reading below is sheet 1 with booklet 4.
    QVERIFY(salvaCartao(first, {3, kQuestions, false, true}, *m_writer, numbers));
    // The roster's ngi may have changed since the card was made; the card keeps the one it has.
    SheetReading second = readSheet(QStringLiteral("556"), QStringLiteral("DCBA"), QStringLiteral("4"));
    second.student.ngi = QStringLiteral("outro");
    // The merge fills the first place of each string, giving tipo A.C....... and cad 4020000000,
    // and keeps sheet 3's entries.
    auto saved = salvaCartao(second, {1, kQuestions, false, true}, *m_writer, numbers);
    QVERIFY2(saved, qPrintable(saved.error()));
    QVERIFY(!saved.value().created);
    QCOMPARE(card(QStringLiteral("556"), QStringLiteral("Prova_A")),
             QStringList{QStringLiteral("nfi|A.C.......|4020000000|DCBA")});
    // One row holds both sheets: Prova_A has the new answers, Prova_C still has the first ones,
    // and ngi still equals nfi rather than outro.
    QCOMPARE(card(QStringLiteral("556"), QStringLiteral("Prova_C")),
             QStringList{QStringLiteral("nfi|A.C.......|4020000000|ABCD")});
}

void TestCardSave::failedWriteLeavesTheNumberOutOfTheBatch()
{
    CORVELA_REQUIRE_DATABASE(openBatch());
    BatchNumbers numbers;
    // Booklets go up to 5: the writer refuses a sixth, and the number must not pass for saved.
    auto saved = salvaCartao(readSheet(QStringLiteral("557"), QStringLiteral("ABCD"), QStringLiteral("6")),
                             {1, kQuestions, false, true}, *m_writer, numbers);
    QVERIFY(!saved);
    QVERIFY(!numbers.contains(QStringLiteral("557")));
    QCOMPARE(card(QStringLiteral("557"), QStringLiteral("Prova_A")), QStringList());
}

QTEST_GUILESS_MAIN(TestCardSave)
#include "tst_cardsave.moc"
