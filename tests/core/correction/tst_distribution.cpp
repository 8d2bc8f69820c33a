/*
 * Checks the frequency distribution built from a run's saved results. Each test builds a student
 * table in a fresh in-memory SQLite connection through ResultsFixture, passes it with a fixed rule
 * sheet and a DistributionCase to computeDistribution, and inspects the code rows, the serialized
 * frequency lists and the per-code value tables of the returned Distribution. withMat varies only
 * the MAT texts while GER and POR stay constant, so the other codes give known counts and means.
 * Later tests pass a computed Distribution to the chart painter, the report preparer and the PDF
 * exporter, and table-driven tests check wholeValue, spreadOf, meanSymbol and meanMarkerX on their
 * own.
 */
#include "core/correction/distribution/Distribution.h"
#include "core/correction/distribution/DistributionChart.h"
#include "core/correction/distribution/DistributionReport.h"
#include "core/correction/distribution/MeanSymbol.h"
#include "core/correction/distribution/ValueSpread.h"
#include "core/correction/distribution/WholeValue.h"
#include "core/memtable/MemTableImage.h"
#include "core/rules/RuleSheet.h"

#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace corvela;
using namespace corvela::correction;

namespace {

// Prefix of the results table: the fixture creates Prova01_resu, and computeDistribution is given
// the same prefix, so the two must agree.
const QString kProjr = QStringLiteral("Prova01");
// Code lines in the order the rule sheet yields them, GER first; compared whole in
// codeLinesFollowTheRuleSheetOnceEach.
const QStringList kCodes{QStringLiteral("GER"), QStringLiteral("MAT"), QStringLiteral("POR")};
// Used for both MAT rule rows and checked against MAT's colour in the computed distribution.
const int kMatColour = win_colour::fromRgb(0, 128, 255);

// One row of the student table; the fixture copies these fields into the like-named columns and
// numbers each student itself.
struct Student
{
    QString fr;
    QString gr;
    QString sl;
    int ptos = 0;
    // Read by position with QStringList::value, so a shorter list leaves the later codes with a
    // default QString.
    QStringList values; // GER, MAT, POR as the run writes them
};

// GER at the root, then MAT and POR; MAT also on a second sheet, as a subject split over two sheets.
MemTable ruleSheet()
{
    // No appended row names GER, yet the result has a GER line whose name is rules::RootName.
    MemTable rules = rules::newRuleSheet();
    rules::appendRuleRow(rules, {QStringLiteral("A"), 1, QStringLiteral("MAT"), QStringLiteral("Matemática"),
                                 kMatColour, QStringLiteral("1-2")});
    rules::appendRuleRow(rules, {QStringLiteral("A"), 2, QStringLiteral("POR"), QStringLiteral("Português"),
                                 win_colour::fromRgb(255, 0, 0), QStringLiteral("3-4")});
    // A second MAT row on sheet B with a different last field; the result still has a single MAT
    // line.
    rules::appendRuleRow(rules, {QStringLiteral("B"), 3, QStringLiteral("MAT"), QStringLiteral("Matemática"),
                                 kMatColour, QStringLiteral("1")});
    return rules;
}

// The student table as a run saves it, in a private in-memory SQLite database.
class ResultsFixture
{
public:
    // s_count gives each fixture a connection name of its own, so fixtures alive at once or made
    // in turn never reuse a connection, and a ':memory:' database lives only as long as its
    // connection.
    explicit ResultsFixture(const QList<Student>& students)
        : m_name(QStringLiteral("distribution-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        // Only the ten columns the insert below names get values; every other column of each row
        // stays NULL.
        run(QStringLiteral(
                "create table %1_resu (id integer, B_S text, cs text, cad text, _TRI real, nome text, "
                "na text, ngi text, numero text, fr text, gr text, sl text, ptos integer, nota real, "
                "rank real, GER text, MAT text, POR text, P_GER integer, P_MAT integer, "
                "P_POR integer, _A text, ok text)")
                .arg(kProjr));
        int id = 0;
        // One prepared statement per student, bound positionally in the insert's column order; any
        // failure aborts the whole test binary through qFatal instead of failing one test.
        for (const Student& s : students) {
            QSqlQuery insert(db);
            insert.prepare(
                QStringLiteral("insert into %1_resu (id, nome, na, fr, gr, sl, ptos, GER, MAT, POR) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kProjr));
            // ids start at 1, and nome and na are derived from the id: the third student gets 3,
            // 'Aluno 3' and '3'.
            ++id;
            for (const QVariant& v :
                 QVariantList{id, QStringLiteral("Aluno %1").arg(id), QString::number(id), s.fr, s.gr, s.sl,
                              s.ptos, s.values.value(0), s.values.value(1), s.values.value(2)})
                insert.addBindValue(v);
            if (!insert.exec())
                qFatal("%s", qPrintable(insert.lastError().text()));
        }
    }

    // Removing the named connection also discards its in-memory database.
    ~ResultsFixture() { QSqlDatabase::removeDatabase(m_name); }

    // With open set to false the existing connection is returned as is; the constructor already
    // opened it.
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    void run(const QString& statement)
    {
        QSqlQuery query(database());
        if (!query.exec(statement))
            qFatal("%s", qPrintable(query.lastError().text()));
    }

    // Inline static, so it needs no definition outside the class; shared by every fixture in the
    // process.
    static inline int s_count = 0;
    QString m_name;
};

DistributionCase wholeExam()
{
    // Level 'Ar' with empty selectors; the caption tests expect 'Área Geral' followed by '   Qta='
    // and the count.
    return {QStringLiteral("Ar"), QStringLiteral("Área Geral"), {}, {}, {}};
}

// Students whose MAT values are the given texts, GER and POR fixed.
QList<Student> withMat(const QStringList& mat)
{
    // Every student shares the same selectors and ptos, so wholeExam keeps all of them; GER is
    // '50,0' and POR '60,0' for each, giving those codes one value whose count equals the number
    // of students.
    QList<Student> students;
    for (const QString& v : mat)
        students.append({QStringLiteral("0001"),
                         QStringLiteral("3EM"),
                         QStringLiteral("A"),
                         10,
                         {QStringLiteral("50,0"), v, QStringLiteral("60,0")}});
    return students;
}

Distribution computed(const QList<Student>& students, const DistributionCase& theCase = wholeExam())
{
    // The fixture and its connection end when this function returns, so callers read the
    // Distribution after the connection is gone.
    const ResultsFixture fixture(students);
    auto result = computeDistribution(fixture.database(), kProjr, ruleSheet(), theCase);
    // A refusal aborts the run; tests that expect refusals call computeDistribution directly.
    if (!result)
        qFatal("%s", qPrintable(result.error()));
    return std::move(result).value();
}

int codeRow(const Distribution& d, const QString& code)
{
    // The returned row indexes both d.codes and d.values, which the tests treat as parallel by
    // row.
    return d.codes.find(code_field::code, code);
}

// The frequency list of a code as pairs value, count.
QList<QPair<int, int>> frequencies(const Distribution& d, const QString& code)
{
    // The frequencies field holds a serialized MemTable image, so it is read back before its value
    // and count columns can be listed.
    const auto table =
        memtable_image::read(d.codes.value(codeRow(d, code), code_field::frequencies).toByteArray());
    if (!table)
        qFatal("%s", qPrintable(table.error()));
    QList<QPair<int, int>> out;
    for (int row = 0; row < table.value().rowCount(); ++row)
        out.append({table.value().integer(row, frequency_field::value),
                    table.value().integer(row, frequency_field::count)});
    return out;
}

QStringList texts(const report::PreparedReport& prepared)
{
    QStringList out;
    // Text commands from every page in page order, so tests can check both which strings appear
    // and in what order.
    for (const report::PreparedPage& page : prepared.pages()) {
        for (const report::DrawCommand& c : page.commands) {
            if (c.kind == report::DrawCommand::Kind::Text)
                out.append(c.text);
        }
    }
    return out;
}

} // namespace

class TestDistribution : public QObject
{
    Q_OBJECT

private slots:
    void valueTextsRoundHalvesToEven_data();
    void valueTextsRoundHalvesToEven();
    void spreadNeedsFourValues();
    void threeStudentsKeepTheirValuesWithMeanAndDeviationZero();
    void fourStudentsGiveMeanAndSampleDeviation();
    void meanIsRoundedOnTheExactFraction_data();
    void meanIsRoundedOnTheExactFraction();
    void largestFrequencyIsTakenOverAllCodes();
    void emptyValueCountsAsZero();
    void codeLinesFollowTheRuleSheetOnceEach();
    void caseSelectsItsLevel_data();
    void caseSelectsItsLevel();
    void refusals_data();
    void refusals();
    void symbolGradesTheMean_data();
    void symbolGradesTheMean();
    void meanMarkerStandsOnTheValueAxis_data();
    void meanMarkerStandsOnTheValueAxis();
    void chartDrawsBarsWhereTheMarkerPutsTheirValues();
    void reportHasOneBandPerCodeAndAnswersItsVariables();
    void reportExportsToPdf();
};

void TestDistribution::valueTextsRoundHalvesToEven_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("one decimal") << "75,0" << 75;
    QTest::newRow("whole") << "80" << 80;
    // 72.5 lies halfway and goes to the even 72; 73.5 goes up to the even 74, and -2.5 to -2.
    QTest::newRow("half down to even") << "72,5" << 72;
    QTest::newRow("half up to even") << "73,5" << 74;
    QTest::newRow("above half") << "66,7" << 67;
    QTest::newRow("below half") << "66,4" << 66;
    QTest::newRow("negative half") << "-2,5" << -2;
    // Surrounding blanks are ignored, so ' 12,5 ' reads as 12.5 and rounds to 12.
    QTest::newRow("blanks") << " 12,5 " << 12;
    // Empty, non-numeric and doubly punctuated texts give 0 rather than an error.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("two commas") << "1,2,3" << 0;
}

void TestDistribution::valueTextsRoundHalvesToEven()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(wholeValue(text), value);
}

void TestDistribution::spreadNeedsFourValues()
{
    // With only three values spreadOf reports mean 0 and deviation 0 instead of their statistics.
    const ValueSpread three = spreadOf({10, 50, 90});
    QCOMPARE(three.mean, 0);
    QCOMPARE(three.deviation, 0.0);
    // Sum 260 over 4 gives 65; the squared gaps 225, 225, 25 and 625 sum to 1100, divided by n-1 =
    // 3 for the sample deviation, about 19.15.
    const ValueSpread four = spreadOf({50, 50, 70, 90});
    QCOMPARE(four.mean, 65);
    QCOMPARE(four.deviation, std::sqrt(1100.0 / 3));
}

void TestDistribution::threeStudentsKeepTheirValuesWithMeanAndDeviationZero()
{
    // Three MAT values fall under the four-value minimum, so every code row has mean 0 and
    // deviation 0 while frequencies and values are still filled.
    const Distribution d = computed(withMat({"30,0", "90,0", "60,0"}));
    for (int row = 0; row < d.codes.rowCount(); ++row) {
        QCOMPARE(d.codes.integer(row, code_field::mean), 0);
        QCOMPARE(d.codes.value(row, code_field::deviation).toDouble(), 0.0);
    }
    QCOMPARE(frequencies(d, "MAT"), (QList<QPair<int, int>>{{30, 1}, {60, 1}, {90, 1}}));
    // Inserted as 30, 90, 60, the values come out ascending, and each row carries its code.
    const MemTable& values = d.values.at(codeRow(d, "MAT"));
    QCOMPARE(values.rowCount(), 3);
    QCOMPARE(values.value(0, value_field::value).toDouble(), 30.0);
    QCOMPARE(values.value(2, value_field::value).toDouble(), 90.0);
    QCOMPARE(values.text(1, value_field::code), QStringLiteral("MAT"));
    QCOMPARE(d.caption, QStringLiteral("Área Geral   Qta=3"));
}

void TestDistribution::fourStudentsGiveMeanAndSampleDeviation()
{
    const Distribution d = computed(withMat({"70,0", "50,0", "90,0", "50,0"}));
    const int row = codeRow(d, "MAT");
    QCOMPARE(d.codes.integer(row, code_field::mean), 65);
    QCOMPARE(d.codes.value(row, code_field::deviation).toDouble(), std::sqrt(1100.0 / 3));
    // 19.148... formatted with one decimal and a comma gives 'dv=19,1'.
    QCOMPARE(deviationText(d.codes.value(row, code_field::deviation).toDouble()), QStringLiteral("dv=19,1"));
    QCOMPARE(frequencies(d, "MAT"), (QList<QPair<int, int>>{{50, 2}, {70, 1}, {90, 1}}));
    // GER is 50 for all four students, so its mean is 50 and its deviation 0.
    QCOMPARE(d.codes.integer(codeRow(d, "GER"), code_field::mean), 50);
    QCOMPARE(d.codes.value(codeRow(d, "GER"), code_field::deviation).toDouble(), 0.0);
}

void TestDistribution::meanIsRoundedOnTheExactFraction_data()
{
    QTest::addColumn<QStringList>("mat");
    QTest::addColumn<int>("mean");
    QTest::addColumn<MeanSymbol>("symbol");
    // 82 / 4 = 20.5: halves to even keep 20, still the lowest symbol.
    QTest::newRow("20.5") << QStringList{"20", "20", "21", "21"} << 20 << MeanSymbol::Bomb;
    // Sum 83 over 4 is 20.75, which rounds to 21, the first mean graded Attention20.
    QTest::newRow("20.75") << QStringList{"20", "21", "21", "21"} << 21 << MeanSymbol::Attention20;
    // Values rounded first: 72,5 -> 72 and 73,5 -> 74, so the mean is exactly 73.
    QTest::newRow("rounded values") << QStringList{"72,5", "73,5", "72,5", "73,5"} << 73
                                    << MeanSymbol::GreenGoldMedal;
    // 54.5 halves to the even 54, Balance, while 55.5 goes to 56, BalancePlus, so halves on either
    // side of 55 fall on different symbols.
    QTest::newRow("54.5") << QStringList{"54", "55", "54", "55"} << 54 << MeanSymbol::Balance;
    QTest::newRow("55.5") << QStringList{"55", "56", "55", "56"} << 56 << MeanSymbol::BalancePlus;
}

void TestDistribution::meanIsRoundedOnTheExactFraction()
{
    QFETCH(QStringList, mat);
    QFETCH(int, mean);
    QFETCH(MeanSymbol, symbol);
    const Distribution d = computed(withMat(mat));
    const int media = d.codes.integer(codeRow(d, "MAT"), code_field::mean);
    QCOMPARE(media, mean);
    QCOMPARE(meanSymbol(media), symbol);
}

void TestDistribution::largestFrequencyIsTakenOverAllCodes()
{
    // GER has the same value five times; MAT at most twice.
    const Distribution d = computed(withMat({"10", "20", "20", "30", "40"}));
    // Each of the three code rows has largest 5: GER and POR have one value five times, more than
    // any MAT count, so the maximum is taken across codes, not per code.
    QCOMPARE(d.codes.rowCount(), 3);
    for (int row = 0; row < d.codes.rowCount(); ++row)
        QCOMPARE(d.codes.integer(row, code_field::largest), 5);
    QCOMPARE(frequencies(d, "MAT"), (QList<QPair<int, int>>{{10, 1}, {20, 2}, {30, 1}, {40, 1}}));
}

void TestDistribution::emptyValueCountsAsZero()
{
    // Empty texts count as value 0 in both the frequency list and the mean: (0 + 40 + 0 + 80) / 4
    // = 30.
    const Distribution d = computed(withMat({"", "40,0", "", "80,0"}));
    QCOMPARE(frequencies(d, "MAT"), (QList<QPair<int, int>>{{0, 2}, {40, 1}, {80, 1}}));
    QCOMPARE(d.codes.integer(codeRow(d, "MAT"), code_field::mean), 30);
}

void TestDistribution::codeLinesFollowTheRuleSheetOnceEach()
{
    // Only three students; the code lines come from the rule sheet, not from how many values there
    // are.
    const Distribution d = computed(withMat({"10", "20", "30"}));
    QStringList codes;
    for (int row = 0; row < d.codes.rowCount(); ++row)
        codes.append(d.codes.text(row, code_field::code));
    QCOMPARE(codes, kCodes);
    // One value table per code line, in the same order.
    QCOMPARE(d.values.size(), 3);
    const int mat = codeRow(d, "MAT");
    QCOMPARE(d.codes.text(mat, code_field::name), QStringLiteral("Matemática"));
    QCOMPARE(d.codes.integer(mat, code_field::colour), kMatColour);
    QCOMPARE(d.codes.text(codeRow(d, "GER"), code_field::name), rules::RootName);
}

void TestDistribution::caseSelectsItsLevel_data()
{
    QTest::addColumn<QString>("cs");
    QTest::addColumn<QString>("fr");
    QTest::addColumn<QString>("gr");
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QList<int>>("mat");
    // Six students below; the selectors a level uses narrow them, and 'Ar' uses none, so all six
    // are kept.
    QTest::newRow("whole exam") << "Ar"
                                << ""
                                << ""
                                << "" << QList<int>{10, 20, 30, 40, 50, 60};
    // 'Fr' uses only the first selector, keeping the four '0001' students.
    QTest::newRow("unit") << "Fr"
                          << "0001"
                          << ""
                          << "" << QList<int>{10, 20, 30, 40};
    // 'Gr' adds the second selector: the 10, 20 and 30 students stay, the '2EM' one with 40 does
    // not.
    QTest::newRow("grade") << "Gr"
                           << "0001"
                           << "3EM"
                           << "" << QList<int>{10, 20, 30};
    // 'Sl' matches all three selectors: only the two '0001', '3EM', 'B' students.
    QTest::newRow("class") << "Sl"
                           << "0001"
                           << "3EM"
                           << "B" << QList<int>{20, 30};
    // The same grade and class in another unit belong to that unit only.
    QTest::newRow("other unit") << "Sl"
                                << "0002"
                                << "3EM"
                                << "B" << QList<int>{50, 60};
}

void TestDistribution::caseSelectsItsLevel()
{
    QFETCH(QString, cs);
    QFETCH(QString, fr);
    QFETCH(QString, gr);
    QFETCH(QString, sl);
    QFETCH(QList<int>, mat);
    // GER and POR are '50,0' and ptos 5 for every student; only the selectors and the MAT text
    // differ.
    const auto student = [](const char* fr, const char* gr, const char* sl, const char* mat) {
        return Student{fr, gr, sl, 5, {QStringLiteral("50,0"), mat, QStringLiteral("50,0")}};
    };
    const QList<Student> students{
        student("0001", "3EM", "A", "10,0"), student("0001", "3EM", "B", "20,0"),
        student("0001", "3EM", "B", "30,0"), student("0001", "2EM", "A", "40,0"),
        student("0002", "3EM", "B", "50,0"), student("0002", "3EM", "B", "60,0"),
    };
    // DistributionCase is filled positionally: level, caption, then the three selector values.
    const Distribution d = computed(students, {cs, QStringLiteral("caso"), fr, gr, sl});
    QList<int> got;
    const MemTable& values = d.values.at(codeRow(d, "MAT"));
    for (int row = 0; row < values.rowCount(); ++row)
        got.append(int(values.value(row, value_field::value).toDouble()));
    QCOMPARE(got, mat);
    QCOMPARE(d.caption, QStringLiteral("caso   Qta=%1").arg(mat.size()));
}

void TestDistribution::refusals_data()
{
    QTest::addColumn<QString>("projr");
    QTest::addColumn<bool>("rootOnly");
    QTest::addColumn<QString>("cs");
    QTest::addColumn<QString>("fr");
    QTest::addColumn<QString>("error");
    // The sheet from newRuleSheet with no rows appended is refused with AllocateSubjectsNotice.
    QTest::newRow("rule sheet of the root only") << kProjr << true << "Ar"
                                                 << "" << AllocateSubjectsNotice;
    // A selector that matches no student is refused with NoResultsNotice instead of giving an
    // empty distribution.
    QTest::newRow("unit without students") << kProjr << false << "Fr"
                                           << "0009" << NoResultsNotice;
    // Bound, so the quote is part of the value and matches nobody.
    QTest::newRow("quote in the unit") << kProjr << false << "Fr"
                                       << "0' or '1'='1" << NoResultsNotice;
    // The table name is projr followed by '_resu', and the refusal names that whole text when it
    // is not accepted as a table name.
    QTest::newRow("bad reference name") << "P; drop table x" << false << "Ar"
                                        << ""
                                        << "nome de tabela inválido: P; drop table x_resu";
    // A level outside those the case tests use is refused, with the level named in the message.
    QTest::newRow("unknown level") << kProjr << false << "Xx"
                                   << ""
                                   << "nível de caso desconhecido: Xx";
}

void TestDistribution::refusals()
{
    QFETCH(QString, projr);
    QFETCH(bool, rootOnly);
    QFETCH(QString, cs);
    QFETCH(QString, fr);
    QFETCH(QString, error);
    // The same four students for every row; only the prefix, the rule sheet and the case vary.
    const ResultsFixture fixture(withMat({"10", "20", "30", "40"}));
    const auto result =
        computeDistribution(fixture.database(), projr, rootOnly ? rules::newRuleSheet() : ruleSheet(),
                            {cs, QStringLiteral("caso"), fr, {}, {}});
    QVERIFY(!result);
    QCOMPARE(result.error(), error);
}

void TestDistribution::symbolGradesTheMean_data()
{
    QTest::addColumn<int>("mean");
    QTest::addColumn<MeanSymbol>("symbol");
    // From 21 to 90 each symbol covers ten values ending on a multiple of ten, except that 51 to
    // 60 splits at 55 between Balance and BalancePlus; up to 20, negatives included, is Bomb, and
    // 91 is RaisedHand.
    QTest::newRow("negative") << -3 << MeanSymbol::Bomb;
    QTest::newRow("20") << 20 << MeanSymbol::Bomb;
    QTest::newRow("21") << 21 << MeanSymbol::Attention20;
    QTest::newRow("30") << 30 << MeanSymbol::Attention20;
    QTest::newRow("31") << 31 << MeanSymbol::Attention;
    QTest::newRow("40") << 40 << MeanSymbol::Attention;
    QTest::newRow("41") << 41 << MeanSymbol::AngryFace;
    QTest::newRow("50") << 50 << MeanSymbol::AngryFace;
    QTest::newRow("51") << 51 << MeanSymbol::Balance;
    QTest::newRow("55") << 55 << MeanSymbol::Balance;
    QTest::newRow("56") << 56 << MeanSymbol::BalancePlus;
    QTest::newRow("60") << 60 << MeanSymbol::BalancePlus;
    QTest::newRow("61") << 61 << MeanSymbol::OkSign;
    QTest::newRow("70") << 70 << MeanSymbol::OkSign;
    QTest::newRow("71") << 71 << MeanSymbol::GreenGoldMedal;
    QTest::newRow("80") << 80 << MeanSymbol::GreenGoldMedal;
    QTest::newRow("81") << 81 << MeanSymbol::RedMedal;
    QTest::newRow("90") << 90 << MeanSymbol::RedMedal;
    QTest::newRow("91") << 91 << MeanSymbol::RaisedHand;
}

void TestDistribution::symbolGradesTheMean()
{
    QFETCH(int, mean);
    QFETCH(MeanSymbol, symbol);
    QCOMPARE(meanSymbol(mean), symbol);
}

void TestDistribution::meanMarkerStandsOnTheValueAxis_data()
{
    QTest::addColumn<int>("mean");
    QTest::addColumn<int>("x");
    QTest::addColumn<QColor>("label");
    const QColor navy(0, 0, 128);
    // 0 lands at 27, where the axis starts; the label colour turns from red to navy at 50.
    QTest::newRow("0") << 0 << 27 << QColor(Qt::red);
    // 25 × 3.18 + 27 = 106.5 and 75 × 3.18 + 27 = 265.5: halves to even.
    QTest::newRow("25") << 25 << 106 << QColor(Qt::red);
    // 49 × 3.18 + 27 = 182.82, which rounds to 183; 50 gives 186, 65 gives 233.7 rounded to 234,
    // and 100 gives exactly 345.
    QTest::newRow("49") << 49 << 183 << QColor(Qt::red);
    QTest::newRow("50") << 50 << 186 << navy;
    QTest::newRow("65") << 65 << 234 << navy;
    QTest::newRow("75") << 75 << 266 << navy;
    QTest::newRow("100") << 100 << 345 << navy;
}

void TestDistribution::meanMarkerStandsOnTheValueAxis()
{
    QFETCH(int, mean);
    QFETCH(int, x);
    QFETCH(QColor, label);
    QCOMPARE(meanMarkerX(mean), x);
    QCOMPARE(meanLabelColour(mean), label);
}

void TestDistribution::chartDrawsBarsWhereTheMarkerPutsTheirValues()
{
    // One pixel per chart unit, so a bar of value v is centred on the marker's place for v.
    QImage image(int(kChartWidth), 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Two bars: value 40 with count 4 and value 80 with count 1.
    MemTable frequencies = frequencyListLayout();
    frequencies.appendRow({40, 4});
    frequencies.appendRow({80, 1});
    {
        QPainter painter(&image);
        // The painter ends at the closing brace, so the painting is finished before pixels are
        // read.
        paintChart(painter, QRectF(0, 0, image.width(), image.height()), {frequencies, 65, 0, 4});
    }
    // Counts dark pixels in one column between row 20 and 16 rows above the bottom, leaving those
    // margins out.
    const auto column = [&](int x) {
        int dark = 0;
        for (int y = 20; y < image.height() - 16; ++y)
            dark += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
        return dark;
    };
    // The largest frequency fills the chart's height, a quarter of it a quarter.
    const int full = column(meanMarkerX(40));
    const int quarter = column(meanMarkerX(80));
    // The full bar must be more than 60 pixels high, and the count-1 bar a quarter of it within 8
    // pixels.
    QVERIFY(full > 60);
    QVERIFY2(std::abs(quarter * 4 - full) <= 8, qPrintable(QStringLiteral("%1 %2").arg(quarter).arg(full)));
    // No bar stands at 60, and the marker's column lies elsewhere, so that column must have no
    // dark pixel.
    QCOMPARE(column(meanMarkerX(60)), 0);
    // The dashed marker at 65 is navy (grey-free blue, unlike the bars' steel blue).
    const int marker = meanMarkerX(65);
    bool navy = false;
    for (int y = 20; y < image.height() - 16 && !navy; ++y) {
        const QColor c = image.pixelColor(marker, y);
        navy = c.blue() > c.red() + 60 && std::abs(c.red() - c.green()) < 10;
    }
    QVERIFY(navy);
}

void TestDistribution::reportHasOneBandPerCodeAndAnswersItsVariables()
{
    // The same four MAT values as fourStudentsGiveMeanAndSampleDeviation: GER mean 50, MAT 65, POR
    // 60.
    const Distribution d = computed(withMat({"70,0", "50,0", "90,0", "50,0"}));
    const DistributionReportInfo info{QStringLiteral("Simulado 1"), {}, {}};
    const auto prepared = prepareDistributionReport(d, info);
    QVERIFY2(prepared, qPrintable(prepared.error()));
    const QStringList all = texts(prepared.value());
    QVERIFY(all.contains(QStringLiteral("Distribuição  de Frequência")));
    QVERIFY(all.contains(QStringLiteral("Simulado 1")));
    QVERIFY(all.contains(QStringLiteral("Área Geral   Qta=4")));
    QVERIFY(all.contains(QStringLiteral("------  4 alunos  ------")));
    // One M= line per code, in code order.
    QCOMPARE(all.filter(QRegularExpression(QStringLiteral("^M="))), (QStringList{"M=50", "M=65", "M=60"}));
    // GER and POR have one value each, MAT three.
    QCOMPARE(all.filter(QStringLiteral("valores distintos")),
             (QStringList{"1 valores distintos", "3 valores distintos", "1 valores distintos"}));
    QVERIFY(all.contains(QStringLiteral("Matemática")));
    // The deviation legend appears once on each page, so its count equals the page count.
    QCOMPARE(all.filter(QRegularExpression(QStringLiteral("^\\(dv\\)    Desvio Padrão:"))).size(),
             prepared.value().pageCount());
    int drawings = 0;
    for (const report::DrawCommand& c : prepared.value().page(0).commands)
        drawings += c.kind == report::DrawCommand::Kind::Picture ? 1 : 0;
    QCOMPARE(drawings, 3 * d.codes.rowCount()); // frame, symbol and chart of each code

    // The expected '3' and '4' match MAT's three distinct values and the largest count of any
    // value here, 4 for GER and POR.
    QCOMPARE(distributionVariable(d, info, 1, QStringLiteral("PEGA")), QStringLiteral("3"));
    QCOMPARE(distributionVariable(d, info, 1, QStringLiteral("MAXI")), QStringLiteral("4"));
    QCOMPARE(distributionVariable(d, info, 0, QStringLiteral("NOU")), QStringLiteral("------"));
    QCOMPARE(distributionVariable(d, info, 0, QStringLiteral("TITU")), QStringLiteral("."));
}

void TestDistribution::reportExportsToPdf()
{
    const Distribution d = computed(withMat({"70,0", "50,0", "90,0", "50,0"}));
    // The directory and the PDF in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("distribuicao.pdf"));
    const Status written = exportDistributionPdf(d, {QStringLiteral("Simulado 1"), {}, {}}, path);
    QVERIFY2(written, qPrintable(written.error()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the leading '%PDF-' signature is checked, not the pages.
    QVERIFY(file.read(5) == "%PDF-");
}

QTEST_MAIN(TestDistribution)
#include "tst_distribution.moc"
