/*
 * Checks that the demo exam's subject and sector codes are fitted around a catalogue that already
 * exists in the installation. A data-driven case passes hand-made catalogue rows to fitDemoCodes
 * and compares the fitted codes as one compact string. A second case checks that every question on
 * the sheets points at a sector code that survived the fitting. The last case runs against a real
 * database: it saves a school's MAT subject with an ALG sector, runs the demo set-up twice, and
 * then checks the demo names, the codes, and that the school's sector row is unchanged.
 */
#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/demo/DemoExam.h"
#include "core/demo/DemoProject.h"
#include "core/notify/RecordingNotifier.h"
#include "core/startup/StartSequence.h"
#include "core/subjects/SubjectCatalogue.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registered so that a QList of these rows can serve as a QTest data column in addColumn and
// QFETCH.
Q_DECLARE_METATYPE(corvela::subjects::SubjectRow)

using namespace corvela;

namespace {

// Subject rows are kind "M" and carry "----" in the sector field instead of a sector code.
subjects::SubjectRow subjectRow(const QString& code, const QString& name)
{
    subjects::SubjectRow row;
    row.c = QStringLiteral("M");
    row.codM = code;
    row.codS = QStringLiteral("----");
    row.nome = name;
    return row;
}

// Sector rows are kind "S". The stored sector code gets a trailing underscore, so sectorRow("MAT",
// "ALG") holds "ALG_", which is the form the real catalogue returns in
// setUpTwiceBesideASchoolSector.
subjects::SubjectRow sectorRow(const QString& subject, const QString& sector, const QString& shortName = {})
{
    subjects::SubjectRow row;
    row.c = QStringLiteral("S");
    row.codM = subject;
    row.codS = sector + u'_';
    row.nomecurto = shortName;
    return row;
}

// "LPO:LEI,GRA MTM:ALG,GEO,NUM CNT:VID,TER": the exam's codes after fitting.
QString codesOf(const demo::DemoExam& exam)
{
    // Sector codes are shown without their underscore, and subjects appear in the exam's own
    // order.
    QStringList subjects;
    for (const demo::DemoSubject& subject : exam.subjects) {
        QStringList sectors;
        for (const demo::DemoSector& sector : subject.sectors)
            sectors << sector.code;
        subjects << subject.code + u':' + sectors.join(u',');
    }
    return subjects.join(u' ');
}

} // namespace

// The demo in a school's installation: its catalogue of subjects was there before the demo.
class TestDemoCodes : public QObject
{
    Q_OBJECT

private slots:
    void fitsTheCatalogue_data();
    void fitsTheCatalogue();
    void questionsFollowTheirSectors();
    void setUpTwiceBesideASchoolSector();
};

// Each row pairs a catalogue with the codes the demo must end up with. The demo keeps its own
// codes unless one of them clashes with something the school owns.
void TestDemoCodes::fitsTheCatalogue_data()
{
    QTest::addColumn<QList<subjects::SubjectRow>>("catalogue");
    QTest::addColumn<QString>("codes");
    const QString own = QStringLiteral("LPO:LEI,GRA MTM:ALG,GEO,NUM CNT:VID,TER");
    QTest::newRow("empty catalogue") << QList<subjects::SubjectRow>{} << own;
    // These rows have the shape an earlier demo leaves behind: MTM with ALG_ under MTM itself. The
    // expected codes are unchanged, so a sector under the same subject code does not count as a
    // clash.
    QTest::newRow("an earlier demo's codes")
        << QList<subjects::SubjectRow>{subjectRow(QStringLiteral("MTM"), QStringLiteral("Matemática")),
                                       sectorRow(QStringLiteral("MTM"), QStringLiteral("MTM")),
                                       sectorRow(QStringLiteral("MTM"), QStringLiteral("ALG"),
                                                 QStringLiteral("Álgebra"))}
        << own;
    // Here ALG_ belongs to MAT, not to MTM, so the demo's ALG sector is expected as AL1 while GEO
    // and NUM stay.
    QTest::newRow("the school's sector ALG_ under MAT")
        << QList<subjects::SubjectRow>{subjectRow(QStringLiteral("MAT"), QStringLiteral("Matemática")),
                                       sectorRow(QStringLiteral("MAT"), QStringLiteral("MAT")),
                                       sectorRow(QStringLiteral("MAT"), QStringLiteral("ALG"))}
        << QStringLiteral("LPO:LEI,GRA MTM:AL1,GEO,NUM CNT:VID,TER");
    // LPO and LP1 are both taken, so the demo subject moves on to LP2. LEI exists under the
    // school's LPO, so the demo's sector becomes LE1; GRA has no clash and stays.
    QTest::newRow("the school's subject LPO")
        << QList<subjects::SubjectRow>{subjectRow(QStringLiteral("LPO"), QStringLiteral("Literatura")),
                                       sectorRow(QStringLiteral("LPO"), QStringLiteral("LPO")),
                                       subjectRow(QStringLiteral("LP1"), QStringLiteral("Latim")),
                                       sectorRow(QStringLiteral("LP1"), QStringLiteral("LP1")),
                                       sectorRow(QStringLiteral("LPO"), QStringLiteral("LEI"))}
        << QStringLiteral("LP2:LE1,GRA MTM:ALG,GEO,NUM CNT:VID,TER");
    // A school sector named CNT pushes the demo subject CNT to CN1. TER and TE1 are both taken as
    // sectors, so the demo's TER becomes TE2. Subject and sector codes are expected to clash with
    // one another.
    QTest::newRow("a school's sector named like a demo subject")
        << QList<subjects::SubjectRow>{subjectRow(QStringLiteral("FIS"), QStringLiteral("Física")),
                                       sectorRow(QStringLiteral("FIS"), QStringLiteral("FIS")),
                                       sectorRow(QStringLiteral("FIS"), QStringLiteral("CNT")),
                                       sectorRow(QStringLiteral("FIS"), QStringLiteral("TER")),
                                       sectorRow(QStringLiteral("FIS"), QStringLiteral("TE1"))}
        << QStringLiteral("LPO:LEI,GRA MTM:ALG,GEO,NUM CN1:VID,TE2");
}

void TestDemoCodes::fitsTheCatalogue()
{
    QFETCH(QList<subjects::SubjectRow>, catalogue);
    QFETCH(QString, codes);
    // The exam is built afresh for every row, so each fitting starts from the demo's own codes.
    demo::DemoExam exam = demo::makeDemoExam(QStringLiteral("Demo01"), 3, 5);
    demo::fitDemoCodes(exam, catalogue);
    QCOMPARE(codesOf(exam), codes);
}

// The sheets' question sectors must be renamed along with the subjects; a stale "ALG_" left on a
// sheet fails the check.
void TestDemoCodes::questionsFollowTheirSectors()
{
    demo::DemoExam exam = demo::makeDemoExam(QStringLiteral("Demo01"), 3, 5);
    demo::fitDemoCodes(exam, {subjectRow(QStringLiteral("MAT"), QStringLiteral("Matemática")),
                              sectorRow(QStringLiteral("MAT"), QStringLiteral("MAT")),
                              sectorRow(QStringLiteral("MAT"), QStringLiteral("ALG")),
                              sectorRow(QStringLiteral("MAT"), QStringLiteral("GEO"))});
    // The underscore is appended because sheets store sector codes in that form.
    QSet<QString> sectors;
    for (const demo::DemoSubject& subject : exam.subjects)
        for (const demo::DemoSector& sector : subject.sectors)
            sectors.insert(sector.code + u'_');
    for (const demo::DemoSheet& sheet : exam.sheets)
        for (const QString& sector : sheet.sectors)
            QVERIFY2(sectors.contains(sector), qPrintable(sector));
    // Entries 20 to 39 of the first sheet are expected to be ten AL1_ followed by ten GE1_,
    // because both ALG_ and GEO_ belong to the school's MAT here.
    QCOMPARE(exam.sheets.at(0).sectors.mid(20, 20),
             QStringList(10, QStringLiteral("AL1_")) + QStringList(10, QStringLiteral("GE1_")));
}

// The fault as a school met it: "o setor ALG_ já é da matéria MAT". The demo's set-up runs twice in
// that installation, the second time beside the first one's subjects.
void TestDemoCodes::setUpTwiceBesideASchoolSector()
{
    test::DatabaseTestCase installation(QStringLiteral("dc_"));
    CORVELA_START_DATABASE(installation, Connected);
    {
        StartSequence& sequence = installation.sequence();
        // The installation is expected to run under the client code DEMO1.
        QCOMPARE(sequence.client().code, QStringLiteral("DEMO1"));
        const InstallationContext services = InstallationContext::connected(sequence);

        subjects::SubjectCatalogue catalogue(services);
        // The listing is opened before any keys are asked for or rows are saved.
        QVERIFY(catalogue.abreMateria(subjects::SubjectCatalogue::Listing::Full));
        auto mathsKey = catalogue.nextSubjectKey();
        QVERIFY2(mathsKey, qPrintable(mathsKey.error()));
        subjects::SubjectForm maths;
        maths.ord = mathsKey.value();
        maths.codM = QStringLiteral("MAT");
        maths.nomeCurto = QStringLiteral("Matemática");
        maths.nome = QStringLiteral("Matemática");
        auto savedMaths = catalogue.grava(maths);
        QVERIFY2(savedMaths, qPrintable(savedMaths.error()));
        // Copying maths keeps codM as MAT. The copy then becomes a sector and takes its own key
        // from MAT's sector sequence.
        subjects::SubjectForm algebra = maths;
        algebra.kind = subjects::SubjectForm::Kind::Sector;
        algebra.ord = catalogue.nextSectorKey(QStringLiteral("MAT")).value();
        algebra.codS = QStringLiteral("ALG");
        algebra.nomeCurto = QStringLiteral("Álgebra");
        algebra.nome = QStringLiteral("Álgebra");
        auto savedAlgebra = catalogue.grava(algebra);
        QVERIFY2(savedAlgebra, qPrintable(savedAlgebra.error()));

        QStringList made;
        QStringList codes;
        // Each run takes the next free demo name, fits the codes against the live catalogue, and
        // creates the project. The second run therefore also sees the subjects the first run
        // wrote.
        for (int run = 0; run < 2; ++run) {
            auto name = demo::freeDemoName(services);
            QVERIFY2(name, qPrintable(name.error()));
            demo::DemoExam exam = demo::makeDemoExam(name.value(), 4, 3);
            const Status fitted = demo::fitDemoCodes(services, exam);
            QVERIFY2(fitted, qPrintable(fitted.error()));
            auto projr = demo::createDemoProject(services, exam);
            QVERIFY2(projr, qPrintable(projr.error()));
            made << name.value();
            codes << codesOf(exam);
        }
        // Names are handed out in order, so the second run gets Demo02.
        QCOMPARE(made, (QStringList{QStringLiteral("Demo01"), QStringLiteral("Demo02")}));
        QCOMPARE(codes.at(0), QStringLiteral("LPO:LEI,GRA MTM:AL1,GEO,NUM CNT:VID,TER"));
        // The second run's codes are expected to equal the first run's: the demo's own earlier
        // subjects must not push its codes on to AL2 and the like.
        QCOMPARE(codes.at(1), codes.at(0));
        // The school's sector is still the school's.
        auto rows = catalogue.abreMateria(subjects::SubjectCatalogue::Listing::Full);
        QVERIFY2(rows, qPrintable(rows.error()));
        int algebraRows = 0;
        // Exactly one ALG_ row may exist, and it must still be MAT's.
        for (const subjects::SubjectRow& row : rows.value())
            if (row.codS == u"ALG_") {
                QCOMPARE(row.codM, QStringLiteral("MAT"));
                ++algebraRows;
            }
        QCOMPARE(algebraRows, 1);
    }
    // The database is dropped at the end of the case.
    QVERIFY(installation.drop());
}

QTEST_GUILESS_MAIN(TestDemoCodes)
#include "tst_democodes.moc"
