/*
 * Checks the question weights derived from a saved correction run, and the report that lists them.
 * Two data rows grade the threeStudents fixture and weigh its questions under each setting of the
 * switch. Two slots show that an empty group table, or a folder with no run, gives
 * CorrectFirstNotice. The last slot prepares a report from a hand-made weight list and reads back
 * its text commands.
 */
#include "core/correction/CorrectionRun.h"
#include "core/correction/QuestionWeights.h"
#include "core/correction/ResultTables.h"
#include "core/report/PreparedReport.h"
#include "support/CorrectionFixture.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::correction;
using namespace corvela::test;

namespace {

// The reference for every run here. The hand-made group table is named from it, as Prova_1_coord.
const QString kReference = QStringLiteral("Prova_1");

// One "question=value" line per weight row in row order, so the expected lists also check the
// order.
QStringList linesOf(const MemTable& weights)
{
    QStringList lines;
    for (int row = 0; row < weights.rowCount(); ++row)
        lines << weights.text(row, u"questao") + u'=' + weights.text(row, u"valor");
    return lines;
}

// Collects the text of all text draw commands, page by page in drawing order. Other kinds of
// command are skipped.
QStringList textsOf(const report::PreparedReport& prepared)
{
    QStringList texts;
    for (const report::PreparedPage& page : prepared.pages())
        for (const report::DrawCommand& command : page.commands)
            if (command.kind == report::DrawCommand::Kind::Text)
                texts << command.text;
    return texts;
}

} // namespace

class TestQuestionWeights : public QObject
{
    Q_OBJECT

private slots:
    void weightsOfASavedRun_data();
    void weightsOfASavedRun();
    void emptyGroupTableAsksForACorrection();
    void missingRunAsksForACorrection();
    void reportListsEveryQuestionAndTheTotal();
};

void TestQuestionWeights::weightsOfASavedRun_data()
{
    QTest::addColumn<bool>("byDiscrimination");
    QTest::addColumn<QStringList>("expected");
    // total is checked against questionWeightTotal and equals the sum of the six weights. For the
    // first row 1000+670+2330+1670+1000+2330 is 9000, and for the second 425+392+458+442+425+458
    // is 2600.
    QTest::addColumn<qint64>("total");

    // (2 D + P) × 10.
    QTest::newRow("mean and discrimination")
        << true << QStringList{"A_1=1000", "A_2=670", "A_3=2330", "A_4=1670", "B_1=1000", "B_2=2330"}
        << qint64(9000);
    // D + P + 325.
    QTest::newRow("points") << false
                            << QStringList{"A_1=425", "A_2=392", "A_3=458", "A_4=442", "B_1=425", "B_2=458"}
                            << qint64(2600);
}

void TestQuestionWeights::weightsOfASavedRun()
{
    QFETCH(bool, byDiscrimination);
    QFETCH(QStringList, expected);
    QFETCH(qint64, total);

    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const CorrectionInput input = threeStudents(kReference, folder);
    // The run's own switch does not matter: the table is weighed by the switch it is asked with.
    const auto done = runCorrection(input, CorrectionOptions{});
    QVERIFY2(done, qPrintable(done.error()));

    // Reads the saved run back from the folder and weighs the questions of input.sheets with the
    // switch under test.
    const auto weights = savedQuestionWeights(folder, kReference, input.sheets, byDiscrimination);
    QVERIFY2(weights, qPrintable(weights.error()));
    QCOMPARE(linesOf(weights.value()), expected);
    QCOMPARE(questionWeightTotal(weights.value()), total);
}

void TestQuestionWeights::emptyGroupTableAsksForACorrection()
{
    const QString connection = QStringLiteral("empty_groups");
    {
        // An in-memory database where the group table exists but has no rows. The block ends the
        // handle before removeDatabase drops the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery create(db);
        QVERIFY(create.exec(QStringLiteral("CREATE TABLE Prova_1_coord (n VARCHAR(1), caso VARCHAR(30), "
                                           "A_1 REAL, A_2 REAL)")));
        const auto weights =
            questionWeightTable(db, kReference, {gradedSheet(u'A', QStringLiteral("AB"))}, true);
        QVERIFY(!weights);
        // An empty table gets the same answer as a missing run: an error asking for a correction
        // first, not an empty weight list.
        QCOMPARE(weights.error(), CorrectFirstNotice);
    }
    QSqlDatabase::removeDatabase(connection);
}

void TestQuestionWeights::missingRunAsksForACorrection()
{
    QTemporaryDir dir;
    // An empty temporary folder, where no run was saved.
    const auto weights =
        savedQuestionWeights(dir.path() + u'/', kReference, {gradedSheet(u'A', QStringLiteral("AB"))}, true);
    QVERIFY(!weights);
    QCOMPARE(weights.error(), CorrectFirstNotice);
}

void TestQuestionWeights::reportListsEveryQuestionAndTheTotal()
{
    // Each row is a question followed by its value, the two fields that linesOf reads.
    MemTable weights = questionWeightList();
    weights.appendRow({QStringLiteral("A_1"), 425});
    weights.appendRow({QStringLiteral("A_2"), 392});
    weights.appendRow({QStringLiteral("B_1"), 458});
    const auto prepared = prepareQuestionWeightReport(weights);
    QVERIFY2(prepared, qPrintable(prepared.error()));

    const QStringList texts = textsOf(prepared.value());
    QVERIFY(texts.contains(QuestionWeightTitle));
    const QStringList lines = texts.filter(QStringLiteral("="));
    // Each question line and the total line, 425+392+458 = 1275, appear in list order. The filter
    // on "=" leaves out the title and any other texts.
    QCOMPARE(lines, (QStringList{"A_1=425", "A_2=392", "B_1=458", "total=1275"}));
}

// QTEST_MAIN, rather than the GUI-less form, builds an application object with GUI support.
QTEST_MAIN(TestQuestionWeights)
#include "tst_questionweights.moc"
