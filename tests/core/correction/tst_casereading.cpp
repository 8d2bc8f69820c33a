/*
 * Tests how one case of a correction's results is read back. caseLabel builds a label whose layout
 * depends on the division level. readCase, after a real runCorrection of three students, returns
 * the report row together with subject and question lists. readCase also refuses hand-built report
 * tables that hold no matching row, a duplicated row, or an empty subject list. Each test opens a
 * named SQL connection and has to let go of every handle on it before the name is removed.
 */
#include "core/correction/CaseReading.h"
#include "core/correction/CoordinatorData.h"
#include "core/correction/CorrectionRun.h"
#include "core/correction/ResultTables.h"
#include "core/memtable/MemTableImage.h"
#include "core/notify/Notice.h"
#include "support/CorrectionFixture.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::correction;
using namespace corvela::test;

namespace {

// The reference prefixes the result table names, as in Prova_1_rela for reports and Prova_1_tota
// for divisions.
const QString kReference = QStringLiteral("Prova_1");

// A group report table made by hand, for the refusals.
class HandMadeReports
{
public:
    // Uses a fixed connection name on an in-memory SQLite database, so only one instance can be
    // alive at a time, and each instance starts with an empty table.
    HandMadeReports() : m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection))
    {
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        m_db.open();
        QSqlQuery(m_db).exec(QStringLiteral("CREATE TABLE Prova_1_rela (cs VARCHAR(3), caso VARCHAR(30), "
                                            "materias BLOB, questoes BLOB, ok VARCHAR(2))"));
    }
    ~HandMadeReports()
    {
        // The handle is released first so the connection is no longer in use when its name is
        // removed.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Connection);
    }

    void add(const QString& caso, const QByteArray& materias)
    {
        QSqlQuery insert(m_db);
        // Every row gets cs 'Ar' and a NULL ok, whatever case it stands for, and an empty question
        // list image; only caso and the subject image vary.
        insert.prepare(QStringLiteral("INSERT INTO Prova_1_rela VALUES ('Ar', ?, ?, ?, NULL)"));
        insert.addBindValue(caso);
        insert.addBindValue(materias);
        insert.addBindValue(memtable_image::write(questionListLayout()));
        insert.exec();
    }
    const QSqlDatabase& db() const { return m_db; }

private:
    static inline const QString Connection = QStringLiteral("hand_made_reports");
    QSqlDatabase m_db;
};

// A subject list of one row with code MAT and every other field at its default, enough to get past
// the empty-list refusal.
QByteArray oneSubject()
{
    MemTable subjects = subjectListLayout();
    subjects.appendRow();
    subjects.setValue(0, u"cod", QStringLiteral("MAT"));
    return memtable_image::write(subjects);
}

} // namespace

class TestCaseReading : public QObject
{
    Q_OBJECT

private slots:
    void labelPerLevel_data();
    void labelPerLevel();
    void listsOfTheWholeExam();
    void refusals_data();
    void refusals();
};

void TestCaseReading::labelPerLevel_data()
{
    QTest::addColumn<QString>("cs");
    QTest::addColumn<QString>("expected");

    // Only cs differs between the rows; each deeper level adds its own division value after the
    // previous ones, and the whole exam shows none, with ta taken from the choice's count of 12.
    QTest::newRow("whole exam") << "Ar" << QStringLiteral("Área    ta=12");
    QTest::newRow("unit") << "Fr" << QStringLiteral("Fr:U1   ta=12");
    QTest::newRow("grade") << "Gr" << QStringLiteral("GRUPO  Fr:U1 Gr:2   ta=12");
    QTest::newRow("class") << "Sl" << QStringLiteral("SALA   Fr:U1 Gr:2 Sl:B   ta=12");
}

void TestCaseReading::labelPerLevel()
{
    QFETCH(QString, cs);
    // The same division values U1, 2 and B appear in every row, so the expected labels show which
    // levels each cs prints.
    CaseChoice choice{cs, QStringLiteral("U1"),         QStringLiteral("2"), QStringLiteral("B"),
                      12, QStringLiteral("Prova_1U12B")};
    QTEST(caseLabel(choice), "expected");
}

void TestCaseReading::listsOfTheWholeExam()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // The full correction writes its result tables into the temporary folder, and readCase then
    // reads them back.
    QVERIFY(runCorrection(threeStudents(kReference, folder), CorrectionOptions{}));

    const QString connection = QStringLiteral("case_reading");
    {
        // The inner scope ends the database handle and query before removeDatabase below;
        // otherwise the connection would still be in use.
        const auto db =
            openResultTables(connection, folder, kReference, {ResultTable::Reports, ResultTable::Divisions});
        QVERIFY2(db, qPrintable(db.error()));
        QSqlQuery division(db.value());
        // Only the first division row is read; with these three students it is the whole exam, as
        // the next check confirms.
        QVERIFY(division.exec(QStringLiteral("SELECT cs, fr, gr, sl, qta, caso FROM Prova_1_tota")));
        QVERIFY(division.next());
        const CaseChoice whole{division.value(0).toString(),   division.value(1).toString(),
                               division.value(2).toString(),   division.value(3).toString(),
                               division.value(4).toLongLong(), division.value(5).toString()};
        QCOMPARE(whole.cs, QStringLiteral("Ar"));

        const CaseOutcome outcome = readCase(db.value(), kReference, whole);
        QVERIFY2(outcome.reading, qPrintable(outcome.refusal.text));
        const CaseReading& reading = *outcome.reading;
        // ta=3 comes from qta of the division row, the three corrected students, not from a fixed
        // count.
        QCOMPARE(reading.label, QStringLiteral("Área    ta=3"));
        QCOMPARE(reading.report.rowCount(), 1);
        QCOMPARE(reading.report.text(0, u"caso"), whole.caso);

        // Values per student: MAT 75, 75, 50; CIE 100, 50, 50 (the annulled question right for all);
        // GER their mean 87,5, 62,5, 50. Group means keep one decimal, the lists whole numbers with
        // halves to even: MAT lower 62,5 -> 62, GER upper 87,5 -> 88, GER lower 56,25 -> 56,2 -> 56.
        QStringList subjects;
        for (int row = 0; row < reading.subjects.rowCount(); ++row)
            subjects << QStringList{reading.subjects.text(row, u"cod"), reading.subjects.text(row, u"ns"),
                                    reading.subjects.text(row, u"ns3"), reading.subjects.text(row, u"ns7")}
                            .join(u' ');
        // Each string holds code, all-students value, upper group and lower group; the order GER,
        // MAT, CIE is the order readCase returns.
        QCOMPARE(subjects, (QStringList{"GER 67 88 56", "MAT 67 75 62", "CIE 67 100 50"}));

        // Per question: key, percentage right of all, upper and lower group, then the marks A to E
        // and anything else of all three students.
        QStringList questions;
        for (int row = 0; row < reading.questions.rowCount(); ++row) {
            QStringList cells;
            for (const char* field : {"nv", "cod", "gab", "ns", "ns3", "ns7", "a", "b", "c", "d", "e", "r"})
                cells << reading.questions.text(row, QString::fromLatin1(field));
            questions << cells.join(u' ');
        }
        QCOMPARE(questions,
                 (QStringList{"MAT A_1 A 100 100 100 100 0 0 0 0 0", "MAT A_2 B 67 0 100 0 67 33 0 0 0",
                              "MAT A_3 C 33 100 0 33 33 33 0 0 0", "MAT A_4 D 67 100 50 33 0 0 67 0 0",
                              "CIE B_1 + 100 100 100 33 0 33 0 33 0", "CIE B_2 D 33 100 0 0 0 33 33 33 0"}));
    }
    QSqlDatabase::removeDatabase(connection);
}

void TestCaseReading::refusals_data()
{
    QTest::addColumn<QStringList>("casos");
    QTest::addColumn<QByteArray>("materias");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Notice::Span>("span");

    // The only row belongs to Prova_1U2, so the lookup for Prova_1U1 finds nothing, and the
    // message names the case that was looked for.
    QTest::newRow("no row") << QStringList{"Prova_1U2"} << oneSubject()
                            << QStringLiteral("Não localiza relatório:Prova_1U1") << Notice::ShortRead;
    // Two rows with the same case are refused with the same message as no row at all, so the
    // lookup needs exactly one match.
    QTest::newRow("two rows") << QStringList{"Prova_1U1", "Prova_1U1"} << oneSubject()
                              << QStringLiteral("Não localiza relatório:Prova_1U1") << Notice::ShortRead;
    QTest::newRow("empty subject list")
        << QStringList{"Prova_1U1"} << memtable_image::write(subjectListLayout())
        << QStringLiteral("Não existe relatório") << Notice::Glance;
}

void TestCaseReading::refusals()
{
    QFETCH(QStringList, casos);
    QFETCH(QByteArray, materias);

    HandMadeReports reports;
    for (const QString& caso : casos)
        reports.add(caso, materias);
    // A unit-level choice for U1 with four students; its caso decides which report row readCase
    // looks for.
    const CaseChoice unit{QStringLiteral("Fr"), QStringLiteral("U1"), {}, {}, 4, QStringLiteral("Prova_1U1")};
    const CaseOutcome outcome = readCase(reports.db(), kReference, unit);
    QVERIFY(!outcome.reading);
    QTEST(outcome.refusal.text, "message");
    // Whatever the reason, a refusal here is always of kind Error; only its text and span change.
    QCOMPARE(outcome.refusal.kind, Notice::Error);
    QTEST(outcome.refusal.span, "span");
}

QTEST_GUILESS_MAIN(TestCaseReading)
#include "tst_casereading.moc"
