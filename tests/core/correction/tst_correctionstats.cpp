/*
 * Checks the separate pieces of a correction run that order, group and divide students
 * (markGroups, buildDivisions, rankStudents and AnswerChoices::statistics), plus the readTenths
 * and valueText conversions of one-decimal values. Each test builds StudentRow lists by hand with
 * the student helper and calls one function directly, so no run is made and no files are written.
 */
#include "core/correction/Divisions.h"
#include "core/correction/QuestionStatistics.h"
#include "core/correction/Ranking.h"
#include "core/correction/ValueText.h"
#include "support/CorrectionFixture.h"

#include <QTest>

using namespace corvela;
using namespace corvela::correction;

namespace {

// Fills only unit, grade, class and points; every other StudentRow field keeps its default.
StudentRow student(const QString& fr, const QString& gr, const QString& sl, qint64 ptos = 0)
{
    StudentRow row;
    row.fr = fr;
    row.gr = gr;
    row.sl = sl;
    row.ptos = ptos;
    return row;
}

} // namespace

// The pieces of a run that order and divide the students, checked on small hand-made lists.
class TestCorrectionStats : public QObject
{
    Q_OBJECT

private slots:
    void groupMarks_data();
    void groupMarks();
    void divisionsOfALevelWithOneValue();
    void ranks_data();
    void ranks();
    void questionStatisticsCountShortAnswersAsOther();
    void valueTexts_data();
    void valueTexts();
};

void TestCorrectionStats::groupMarks_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("quartiles");
    QTest::addColumn<QString>("marks");

    // The first students in order are marked 3 and the rest 7; with quartiles, a middle group
    // marked 5 sits between them. The hundred-student row names 7 as the lower group.
    QTest::newRow("ten, 30/70") << 10 << false << "3337777777";
    QTest::newRow("ten, 25/25") << 10 << true << "3355555777";
    QTest::newRow("three, 30/70") << 3 << false << "377";
    // nearest(0.5) = 0 and nearest(1.5) = 2: no upper group.
    QTest::newRow("two, 25/25") << 2 << true << "57";
    QTest::newRow("hundred, 25/25: the lower group holds 26")
        << 100 << true << QString(25, u'3') + QString(49, u'5') + QString(26, u'7');
}

void TestCorrectionStats::groupMarks()
{
    QFETCH(int, n);
    QFETCH(bool, quartiles);
    // All students are alike, and ordered lists the indices 0..n-1, so the marks read in rank
    // order.
    std::vector<StudentRow> students(size_t(n), student({}, {}, {}));
    std::vector<int> ordered(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ordered[i] = i;
    // markGroups writes groupMark on each student reached through ordered.
    markGroups(students, ordered, quartiles);
    QString marks;
    for (const StudentRow& s : students)
        marks += QChar::fromLatin1(s.groupMark);
    QTEST(marks, "marks");
}

// One unit and one grade but two classes: the whole exam and the classes only.
void TestCorrectionStats::divisionsOfALevelWithOneValue()
{
    const std::vector<StudentRow> students = {student("U1", "9", "B"), student("U1", "9", "A"),
                                              student("U1", "9", "B")};
    // caso joins the prefix, unit, grade and class: P_1 + U1 + 9 + A = P_1U19A.
    const std::vector<Division> divisions = buildDivisions(students, QStringLiteral("P_1"), false);
    QCOMPARE(divisions.size(), size_t(3));
    QCOMPARE(divisions[0].cs, QStringLiteral("Ar"));
    QCOMPARE(divisions[0].students.size(), size_t(3));
    QCOMPARE(divisions[1].cs, QStringLiteral("Sl"));
    QCOMPARE(divisions[1].divisoes, QStringLiteral("Sala:A"));
    QCOMPARE(divisions[1].caso, QStringLiteral("P_1U19A"));
    // Class A holds only student 1; class B holds students 0 and 2 and comes after A.
    QCOMPARE(divisions[1].students, std::vector<int>{1});
    QCOMPARE(divisions[2].students, (std::vector<int>{0, 2}));
    // Passing true leaves only the whole-exam division.
    QVERIFY(buildDivisions(students, QStringLiteral("P_1"), true).size() == 1);
}

void TestCorrectionStats::ranks_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QList<qint64>>("keys");
    QTest::addColumn<QStringList>("ranks");

    // N = 5, M = 5 + nearest(0.5) = 5.
    QTest::newRow("points with ties") << int(RankChoice::Points) << QList<qint64>{40, 40, 35, 30, 30}
                                      << QStringList{"100", "100", "60", "40", "40"};
    // Tenths of the general average: 9,5 is below 85,0 although its text sorts above.
    QTest::newRow("general average by value")
        << int(RankChoice::GeneralAverage) << QList<qint64>{95, 1000, 850}
        << QStringList{"33.33", "100", "66.67"};
    QTest::newRow("item response, equal scores share")
        << int(RankChoice::ItemResponse) << QList<qint64>{700, 700, 300}
        << QStringList{"100", "100", "33.33"};
}

void TestCorrectionStats::ranks()
{
    QFETCH(int, choice);
    QFETCH(QList<qint64>, keys);
    std::vector<StudentRow> students;
    for (int i = 0; i < keys.size(); ++i) {
        // Each key becomes the student's value and tri, and for Points also ptos; otherwise ptos
        // is 100 - i.
        StudentRow row = student({}, {}, {}, 100 - i);
        row.values = {CodeValue::oneDecimal(keys[i])};
        row.tri = keys[i];
        if (RankChoice(choice) == RankChoice::Points)
            row.ptos = keys[i];
        students.push_back(row);
    }
    rankStudents(students, RankChoice(choice), 0);
    QStringList ranks;
    for (const StudentRow& s : students)
        ranks << QString::number(double(s.rankHundredths) / 100);
    QTEST(ranks, "ranks");
}

// A card shorter than the key: its missing positions count as marking something else.
void TestCorrectionStats::questionStatisticsCountShortAnswersAsOther()
{
    std::vector<StudentRow> students(4, student({}, {}, {}));
    students[0].answers = {"AB"};
    students[1].answers = {"A"};
    students[2].answers = {"CB"};
    // The * in the second position is counted in the last slot, like the second answer that
    // student 1 lacks.
    students[3].answers = {"A*"};
    const AnswerChoices choices(students, {test::gradedSheet(u'A', QStringLiteral("AB"))});
    const auto lines = choices.statistics({0, 1, 2, 3});
    QCOMPARE(lines.size(), size_t(2));
    QCOMPARE(lines[0].que, QStringLiteral("A_1"));
    // Of answers A, A, C, A, 75 % marked A and 25 % marked C; the sixth slot holds anything that
    // is not one of the five letters.
    QCOMPARE(lines[0].est(), QStringLiteral("[75,0,25,0,0,0]"));
    QCOMPARE(lines[1].gab, QStringLiteral("B"));
    QCOMPARE(lines[1].est(), QStringLiteral("[0,50,0,0,0,50]"));
    // Over three students a third is 33.3 and rounds to 33.
    QCOMPARE(choices.statistics({0, 1, 2})[1].est(), QStringLiteral("[0,67,0,0,0,33]"));
}

void TestCorrectionStats::valueTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("tenths");

    QTest::newRow("one decimal") << "66,7" << qint64(667);
    QTest::newRow("whole") << "90" << qint64(900);
    QTest::newRow("point") << "7.5" << qint64(75);
    QTest::newRow("negative") << "-0,5" << qint64(-5);
    // 7,25 is 72.5 tenths and rounds to 72, the even neighbour.
    QTest::newRow("two decimals, halves to even") << "7,25" << qint64(72);
    QTest::newRow("empty") << "" << qint64(0);
    // Text that is not a number, or too large for qint64 tenths, reads as 0.
    QTest::newRow("not a number") << "abc" << qint64(0);
    QTest::newRow("too large for a value") << "1e300" << qint64(0);
}

void TestCorrectionStats::valueTexts()
{
    QFETCH(QString, text);
    QTEST(readTenths(text), "tenths");
    // oneDecimal values print with a comma and one decimal, whole values with none, and an empty
    // CodeValue as an empty string.
    QCOMPARE(valueText(CodeValue::oneDecimal(750)), QStringLiteral("75,0"));
    QCOMPARE(valueText(CodeValue::oneDecimal(-5)), QStringLiteral("-0,5"));
    QCOMPARE(valueText(CodeValue::whole(90)), QStringLiteral("90"));
    QCOMPARE(valueText(CodeValue{}), QString());
}

QTEST_GUILESS_MAIN(TestCorrectionStats)
#include "tst_correctionstats.moc"
