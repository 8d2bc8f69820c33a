/*
 * Tests printing helpers that work without a database. firstQuestion and numberingCaption number a
 * sheet's questions, either continuing from earlier sheets or restarting at 1. questionRows builds
 * one row per question, with clock, label and grupo fields, and blockSize sets how many questions
 * share a group for each paper size. twoUpOrder gives the row order for two columns, and buildCV
 * replaces colon-prefixed field names with one student's values.
 */
#include "core/memtable/MemTable.h"
#include "core/printing/HeadMessage.h"
#include "core/printing/PrintRows.h"

#include <QTest>

using namespace corvela;
using namespace corvela::printing;

class TestPrintRows : public QObject
{
    Q_OBJECT

private slots:
    void sequentialNumbering_data();
    void sequentialNumbering();
    void blocks_data();
    void blocks();
    void twoUp_data();
    void twoUp();
    void headMessage_data();
    void headMessage();
};

void TestPrintRows::sequentialNumbering_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<bool>("sequential");
    QTest::addColumn<QString>("caption");
    // Three sheets of 20, 30 and 45 questions.
    QTest::newRow("first") << 0 << true << "1..20";
    // The second sheet starts after the first sheet's 20 questions: 21, and ends at 21 + 30 - 1 =
    // 50.
    QTest::newRow("second") << 1 << true << "21..50";
    QTest::newRow("third") << 2 << true << "51..95";
    // With sequential numbering off, every sheet starts again at 1.
    QTest::newRow("third, off") << 2 << false << "1..45";
}

void TestPrintRows::sequentialNumbering()
{
    QFETCH(int, sheet);
    QFETCH(bool, sequential);
    QFETCH(QString, caption);
    const QList<int> counts{20, 30, 45};
    const int first = firstQuestion(counts, sheet, sequential);
    QCOMPARE(numberingCaption(first, counts.at(sheet)), caption);
    // Arguments: question count, first question number, and block size.
    const MemTable rows = questionRows(counts.at(sheet), first, 10);
    QCOMPARE(rows.rowCount(), counts.at(sheet));
    // The clock field restarts at 1 on every sheet, while the label carries the sheet's own
    // numbering.
    QCOMPARE(rows.text(0, u"clock"), QStringLiteral("1"));
    // section(..) takes the part after the dots, so the third sheet's last label must be 95.
    QCOMPARE(rows.text(rows.rowCount() - 1, u"label"), caption.section(QStringLiteral(".."), 1));
}

void TestPrintRows::blocks_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("group");
    // The first block is labelled A; later blocks are labelled with the last question before them.
    // With A5 blocks of 5, question 6 falls in block 6..10 and is labelled 5.
    QTest::newRow("A5 first block") << "A5" << 5 << "A";
    QTest::newRow("A5 second block") << "A5" << 6 << "5";
    // Question 15 is in the A5 block 11..15, so its label is 10.
    QTest::newRow("A5 third block") << "A5" << 15 << "10";
    QTest::newRow("A4 first block") << "A4" << 10 << "A";
    // A4 blocks hold 10 questions, so question 11 starts the block labelled 10.
    QTest::newRow("A4 second block") << "A4" << 11 << "10";
    QTest::newRow("A6 last") << "A6" << 30 << "20";
    // Question 120 is in block 111..120, which would be labelled 110, but only two characters are
    // kept, giving 11.
    QTest::newRow("two characters only") << "A4" << 120 << "11";
}

void TestPrintRows::blocks()
{
    QFETCH(QString, paper);
    QFETCH(int, question);
    QFETCH(QString, group);
    // Builds 120 questions numbered from 1 so every case above falls inside the table.
    const MemTable rows = questionRows(120, 1, blockSize(paper));
    QCOMPARE(rows.text(question - 1, u"grupo"), group);
}

void TestPrintRows::twoUp_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("one") << 1 << QList<int>{0};
    // Rows alternate between columns, so reading order is the even indices first, then the odd
    // ones: 0, 2 then 1, 3.
    QTest::newRow("four") << 4 << QList<int>{0, 2, 1, 3};
    QTest::newRow("five") << 5 << QList<int>{0, 2, 4, 1, 3};
    // (6 + 1) / 2 = 3.5 goes to the even 4.
    QTest::newRow("six, half to even") << 6 << QList<int>{0, 2, 4, 6, 1, 3};
    // Zero rows give an empty order rather than an error.
    QTest::newRow("none") << 0 << QList<int>{};
}

void TestPrintRows::twoUp()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, order);
    QCOMPARE(twoUpOrder(rows), order);
}

void TestPrintRows::headMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << "Aluno: :nome"
                          << "Aluno: Ana Lima";
    QTest::newRow("number and class") << ":na - :sl"
                                      << "0001000 - B";
    // The placeholder :nasc must be replaced before :na, or :na would match its start and leave
    // 0001000sc.
    QTest::newRow("longer name first") << ":nasc/:na"
                                       << "2010/0001000";
    // An unknown name is left as typed, while known names after it are still replaced.
    QTest::newRow("unknown column stays") << ":idade :nome"
                                          << ":idade Ana Lima";
    // Placeholders match field names case-sensitively.
    QTest::newRow("upper case is not a placeholder") << ":NOME"
                                                     << ":NOME";
    QTest::newRow("plain") << "Prova bimestral"
                           << "Prova bimestral";
}

void TestPrintRows::headMessage()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    MemTable students({{QStringLiteral("na"), FieldType::Text, 10},
                       {QStringLiteral("nome"), FieldType::Text, 60},
                       {QStringLiteral("nasc"), FieldType::Text, 10},
                       {QStringLiteral("sl"), FieldType::Text, 1}});
    students.appendRow(
        {QStringLiteral("0001000"), QStringLiteral("Ana Lima"), QStringLiteral("2010"), QStringLiteral("B")});
    // Row 0 is the only student, whose na, nome, nasc and sl values fill the placeholders.
    QCOMPARE(buildCV(message, students, 0), expected);
}

QTEST_GUILESS_MAIN(TestPrintRows)
#include "tst_printrows.moc"
