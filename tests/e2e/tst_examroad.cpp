#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/correction/ResultTables.h"
#include "core/data/DataModule.h"
#include "core/demo/DemoExam.h"
#include "core/demo/DemoRoad.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/ProjectNames.h"
#include "core/spreadsheet/SpreadsheetReader.h"
#include "core/startup/StartSequence.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace corvela;

namespace {

constexpr int kStudents = 30;
// A seed whose exam has doubtful sheets and hard scans on both sheets.
constexpr quint32 kSeed = 11;

// What the test works out on its own from the exam, for one student.
struct Expected
{
    int points = 0;
    QHash<QString, qint64> subjectTenths;
};

// The base questions of a sheet in the order of the student's booklet: where base question q sits.
int positionOf(const demo::DemoSheet& sheet, int booklet, int question)
{
    for (const demo::DemoBooklet& b : sheet.booklets)
        if (b.number == booklet)
            return b.positions.at(question - 1);
    return question;
}

// Halves to even, on an exact fraction of whole numbers.
qint64 nearest(qint64 numerator, qint64 denominator)
{
    const double exact = double(numerator) / double(denominator);
    const double below = std::floor(exact);
    const double rest = exact - below;
    if (std::abs(rest - 0.5) < 1e-12)
        return qint64(below) % 2 == 0 ? qint64(below) : qint64(below) + 1;
    return qint64(std::llround(exact));
}

// Right answers per sector (ten questions each) from what the student marked; a question marked
// twice is wrong.
Expected expectedFor(const demo::DemoExam& exam, const demo::DemoStudent& student)
{
    Expected expected;
    QHash<QString, qint64> sectorTenths;
    for (int s = 0; s < exam.sheets.size(); ++s) {
        const demo::DemoSheet& sheet = exam.sheets.at(s);
        const demo::DemoAnswers& answers = student.sheets.at(s);
        const int booklet = sheet.booklets.isEmpty() ? 1 : student.booklet;
        QHash<QString, int> right;
        for (int q = 1; q <= sheet.questions(); ++q) {
            const int position = positionOf(sheet, booklet, q);
            const bool isRight = answers.marked.at(position - 1) == sheet.rightAt(booklet, position);
            right[sheet.sectors.at(q - 1)] += isRight ? 1 : 0;
            expected.points += isRight ? 1 : 0;
        }
        for (auto it = right.cbegin(); it != right.cend(); ++it)
            sectorTenths.insert(it.key(),
                                qint64(it.value()) * 100); // of ten questions, in tenths of a percent
    }
    for (const demo::DemoSubject& subject : exam.subjects) {
        qint64 sum = 0;
        for (const demo::DemoSector& sector : subject.sectors)
            sum += sectorTenths.value(sector.code + u'_');
        expected.subjectTenths.insert(subject.code, nearest(sum, subject.sectors.size()));
    }
    return expected;
}

QString valueText(qint64 tenths)
{
    return QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10);
}

} // namespace

// The road of one exam without the window: a made-up exam of 30 students is projected, printed,
// marked, scanned, read and graded, and every step's outcome is checked against what the students
// are known to have marked.
class TestExamRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everySheetBecomesAnExactCard();
    void doubtfulSheetsAreHeldThenSettled();
    void gradesEqualAnIndependentCount();
    void outputFilesAreWritten();

private:
    test::DatabaseTestCase m_db{QStringLiteral("er_")};
    std::unique_ptr<QTemporaryDir> m_out;
    Settings* m_settings = nullptr;
    RecordingNotifier* const m_notifier = &m_db.notifier();
    StartSequence* m_sequence = nullptr;
    demo::DemoExam m_exam;
    demo::DemoOutcome m_outcome;
};

void TestExamRoad::initTestCase()
{
    CORVELA_START_DATABASE(m_db, Connected);
    m_settings = &m_db.settings();
    m_sequence = &m_db.sequence();
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());

    m_exam = demo::makeDemoExam(QStringLiteral("Demo01"), kStudents, kSeed);
    // The fixture must show both faults the road meets: doubtful sheets and hard scans.
    QSet<QChar> doubtful;
    QSet<QChar> hard;
    for (const demo::DemoStudent& student : m_exam.students)
        for (int s = 0; s < m_exam.sheets.size(); ++s) {
            if (student.sheets.at(s).doubtful)
                doubtful.insert(m_exam.sheets.at(s).letter);
            if (student.sheets.at(s).degradation)
                hard.insert(m_exam.sheets.at(s).letter);
        }
    QCOMPARE(doubtful.size(), 2);
    QCOMPARE(hard.size(), 2);

    QCOMPARE(m_sequence->client().code, QStringLiteral("DEMO1"));
    const InstallationContext services = InstallationContext::connected(*m_sequence);
    const std::atomic<bool> stop = false;
    auto road = demo::runDemo(services, m_exam, m_out->path(), {}, stop);
    QVERIFY2(road, qPrintable(road.error()));
    m_outcome = road.value();
}

void TestExamRoad::cleanupTestCase()
{
    QVERIFY(m_db.drop());
}

// Clean sheets are saved by the batch, held ones by the demo's review: every card holds what the
// student marked, a question marked twice as "*".
void TestExamRoad::everySheetBecomesAnExactCard()
{
    const QString a = project::sheetName(m_exam.name, 1);
    const QString b = project::sheetName(m_exam.name, 2);
    auto query = m_sequence->dataModule()->exec(
        data::Role::Data, QStringLiteral("select na, cad, %1, %2 from %3_lote").arg(a, b, m_outcome.projr));
    QVERIFY2(query, qPrintable(query.error()));
    QSqlQuery& cards = query.value();
    QHash<QString, QStringList> byNumber;
    while (cards.next()) {
        QVERIFY2(!byNumber.contains(cards.value(0).toString()), "two cards of one student");
        byNumber.insert(cards.value(0).toString(),
                        {cards.value(1).toString(), cards.value(2).toString(), cards.value(3).toString()});
    }
    int exact = 0;
    for (const demo::DemoStudent& student : m_exam.students) {
        const QStringList card = byNumber.value(student.na);
        for (int s = 0; s < m_exam.sheets.size(); ++s) {
            const demo::DemoAnswers& answers = student.sheets.at(s);
            QVERIFY2(!card.isEmpty(), qPrintable(student.na));
            QCOMPARE(card.at(s + 1).trimmed(), answers.marked);
            ++exact;
        }
        QCOMPARE(card.at(0).left(1), QString::number(student.booklet));
    }
    QCOMPARE(exact, int(m_exam.students.size() * m_exam.sheets.size()));
}

void TestExamRoad::doubtfulSheetsAreHeldThenSettled()
{
    QSet<QString> expected;
    for (const demo::DemoStudent& student : m_exam.students)
        for (int s = 0; s < m_exam.sheets.size(); ++s)
            if (student.sheets.at(s).doubtful)
                expected.insert(m_exam.sheets.at(s).letter + student.na);
    QSet<QString> held;
    for (const demo::HeldSheet& sheet : m_outcome.held) {
        held.insert(sheet.sheet + sheet.number);
        QVERIFY2(!sheet.reason.isEmpty(), qPrintable(sheet.file));
        QVERIFY2(sheet.settled, qPrintable(sheet.file + QStringLiteral(": ") + sheet.review));
        QVERIFY2(sheet.review.endsWith(QStringLiteral("cartão gravado")), qPrintable(sheet.review));
    }
    QCOMPARE(held, expected);
}

void TestExamRoad::gradesEqualAnIndependentCount()
{
    auto db = correction::openResultTables(QStringLiteral("er_results"), m_outcome.projectFolder,
                                           m_outcome.projr, {correction::ResultTable::Students});
    QVERIFY2(db, qPrintable(db.error()));
    QSqlQuery rows(db.value());
    QVERIFY(rows.exec(
        QStringLiteral("select na, ptos, rank, LPO, MTM, CNT from \"%1_resu\"").arg(m_outcome.projr)));

    QHash<QString, Expected> expected;
    for (const demo::DemoStudent& student : m_exam.students)
        expected.insert(student.na, expectedFor(m_exam, student));
    // Ranks run from 100 down: a student's rank follows from how many scored more, over the batch
    // and a tenth of it.
    const qint64 n = expected.size();
    const qint64 m = n + nearest(n, 10);
    int graded = 0;
    while (rows.next()) {
        const QString na = rows.value(0).toString();
        QVERIFY2(expected.contains(na), qPrintable(na));
        const Expected& mine = expected.value(na);
        QCOMPARE(rows.value(1).toInt(), mine.points);
        QCOMPARE(rows.value(3).toString(), valueText(mine.subjectTenths.value(QStringLiteral("LPO"))));
        QCOMPARE(rows.value(4).toString(), valueText(mine.subjectTenths.value(QStringLiteral("MTM"))));
        QCOMPARE(rows.value(5).toString(), valueText(mine.subjectTenths.value(QStringLiteral("CNT"))));
        const qint64 above = std::count_if(expected.cbegin(), expected.cend(),
                                           [&](const Expected& other) { return other.points > mine.points; });
        const double rank = above == 0 ? 100.0 : double(nearest(10000 * (m - above), m)) / 100;
        QCOMPARE(rows.value(2).toDouble(), rank);
        ++graded;
    }
    QCOMPARE(graded, expected.size());
}

void TestExamRoad::outputFilesAreWritten()
{
    // The student table holds numbers a spreadsheet sums, and no student waits for a sheet.
    auto sheet = spreadsheet::readSpreadsheet(m_outcome.spreadsheet);
    QVERIFY2(sheet, qPrintable(sheet.error()));
    const QStringList header = sheet.value().rows.value(0);
    const int lpo = int(header.indexOf(QStringLiteral("LPO")));
    const int pending = int(header.indexOf(QStringLiteral("pendência")));
    QVERIFY(lpo >= 0 && pending >= 0);
    QCOMPARE(int(sheet.value().rows.size()), kStudents + 1);
    for (int row = 1; row < sheet.value().rows.size(); ++row) {
        bool number = false;
        sheet.value().cell(row, lpo).toDouble(&number);
        QVERIFY2(number, qPrintable(sheet.value().cell(row, lpo)));
        QCOMPARE(sheet.value().cell(row, pending), QString());
    }
    QFile summary(m_outcome.summary);
    QVERIFY(summary.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(summary.readAll());
    QVERIFY(text.contains(QStringLiteral("Alunos: %1").arg(kStudents)));
    QVERIFY(
        text.contains(QStringLiteral("Folhas retidas para revisão: %1 (revisadas pela demonstração como um "
                                     "operador, com as respostas conhecidas: %1; ainda retidas: 0)")
                          .arg(m_outcome.held.size())));
    // Each subject's mean over the class, worked out here from the students' counts.
    for (const demo::DemoSubject& subject : m_exam.subjects) {
        qint64 sum = 0;
        qint64 cards = 0;
        for (const demo::DemoStudent& student : m_exam.students) {
            sum += expectedFor(m_exam, student).subjectTenths.value(subject.code);
            ++cards;
        }
        QVERIFY2(text.contains(valueText(nearest(sum, cards))), qPrintable(subject.code));
    }
}

QTEST_MAIN(TestExamRoad)
#include "tst_examroad.moc"
