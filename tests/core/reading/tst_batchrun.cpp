/*
 * Tests processaLote, the loop that reads a list of image files with a SheetReader and reports
 * each sheet through BatchCallbacks (result, save and progress), along with estimateText.
 * initTestCase writes ten synthesised clean sheets into a temporary folder once. The cases then
 * vary broken or missing files, unknown students, stop requests and how many images are read
 * ahead, and compare the results with reading each image in turn. Two database cases save cards
 * into the Prova_1_lote table through salvaCartao. One of them relaunches this executable twice
 * with --station, so that two processes write into one batch at the same time. main sets an
 * offscreen platform and either runs a station or runs the QtTest slots.
 */
#include "core/batch/BatchLink.h"
#include "core/batch/BatchStore.h"
#include "core/batch/CardWriter.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/reading/run/BatchRun.h"
#include "core/reading/run/CardSave.h"
#include "support/DatabaseTestCase.h"
#include "support/SheetSynth.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace corvela;
using namespace corvela::reading;
using namespace corvela::test;

namespace {

constexpr int kSheets = 10;
// awkwardFolder puts the unreadable file at this row.
constexpr int kUnreadableRow = 4;
// Second in the list, so an image opened ahead of the first sheet's reading starts from no corners
// where reading in turn starts from the first sheet's.
constexpr int kCornerlessRow = 1;
const QString kForm = QStringLiteral("A6Q_R30");

// A one-sheet batch layout with the given question count; the reference "Prova_1" is the one whose
// batch table Prova_1_lote is queried later.
batch::BatchLayout layout(int questions)
{
    batch::BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, questions}};
    return l;
}

// What a list row shows and keeps of one reading, corners included: the corners carried into a
// sheet whose own corner cannot be found decide where its grains are sampled.
QString summary(const SheetReading& r)
{
    const Corners& c = r.sheet.corners;
    QStringList corners;
    for (const QPoint& p : {c.t1, c.t2, c.b1, c.b2})
        corners << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return QStringList{r.imageError ? QStringLiteral("image error") : QString(),
                       r.number,
                       r.marks.answers,
                       r.held ? QStringLiteral("held") : QStringLiteral("free"),
                       r.reasons.join(u';'),
                       r.letters.ok + r.letters.okn + r.letters.okc + r.letters.okr + r.letters.oko,
                       corners.join(u' ')}
        .join(u'|');
}

// Reads the files into the batch through the reading module's card saving, as a station does.
BatchOutcome readIntoBatch(data::DataModule& module, const QStringList& files, const RosterByNumber& roster,
                           BatchNumbers& numbers)
{
    // The form's mx() sets the question count of both the layout and the ModuleSheet, so cards and
    // reading agree on it.
    const forms::ShippedForm& form = shippedForm(kForm);
    batch::CardWriter writer(batch::BatchLink(module), layout(form.mx()));
    SheetReader reader(shippedTemplate(kForm), synthReadingSettings(form));
    reader.setRoster(&roster);
    reader.setBatch(&numbers);
    const ModuleSheet sheet{1, form.mx(), false, true};
    BatchCallbacks callbacks;
    // The save callback turns salvaCartao's result into a Status, so any failure lands in
    // outcome.saveErrors.
    callbacks.save = [&](int, const QString&, const SheetReading& r) -> Status {
        auto card = salvaCartao(r, sheet, writer, numbers);
        return card ? Status::success() : Status::failure(card.error());
    };
    // stop is never set, so the run goes through every file.
    const std::atomic<bool> stop = false;
    return processaLote(files, reader, callbacks, stop);
}

// Another station: its own process and connection, reading `files` into the batch of the test's
// database `name` once the test says "go". Each argument is "file=student number".
int runStation(const QString& name, const QStringList& arguments)
{
    // Exit codes: 2 when attaching or connecting fails, 3 when no "go" line arrives, 1 when there
    // are save errors or fewer cards than files, 0 when every file was saved.
    DatabaseTestCase db;
    RecordingNotifier notifier;
    if (!db.attach(name))
        return 2;
    auto module = db.connectedModule(notifier);
    if (!module)
        return 2;
    QStringList files;
    QList<RosterStudent> students;
    for (const QString& argument : arguments) {
        // The part before the first '=' is the file and everything after it is the student number.
        files << argument.section(u'=', 0, 0);
        students.append({QStringLiteral("Aluno"), argument.section(u'=', 1), {}, {}, {}, {}});
    }
    const RosterByNumber roster(students);
    BatchNumbers numbers;
    // "ready" is flushed and the station then blocks on stdin, so the parent can release both
    // stations at the same moment.
    std::printf("ready\n");
    std::fflush(stdout);
    // fgets reads at most 7 characters, enough for "go\n"; end of input makes it return null.
    char go[8] = {};
    if (!std::fgets(go, sizeof go, stdin))
        return 3;
    const BatchOutcome outcome = readIntoBatch(*module, files, roster, numbers);
    for (const QString& error : outcome.saveErrors)
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
    return outcome.saveErrors.isEmpty() && outcome.saved == files.size() ? 0 : 1;
}

} // namespace

class TestBatchRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void estimateText_data();
    void estimateText();
    void runSavesTheSheetsNotHeld_data();
    void runSavesTheSheetsNotHeld();
    void tenCleanSheetsMakeTenCards();
    void lookAheadReadsAsInTurn_data();
    void lookAheadReadsAsInTurn();
    void stopDropsTheImagesOpenedAhead_data();
    void stopDropsTheImagesOpenedAhead();
    void twoStationsReadIntoOneBatchAtOnce();

private:
    QStringList sheetFiles() const;
    bool writeCornerless(QImage image);
    // The ten sheets with an unreadable file and a sheet missing a corner square among them.
    QStringList awkwardFolder() const;
    QList<RosterStudent> everyStudent() const;
    SheetReader reader(const RosterByNumber& roster) const;

    QTemporaryDir m_dir;
    QStringList m_numbers;
    QStringList m_answers;
};

// Ten clean sheets of different students, scanned, as JPEG files of one folder.
void TestBatchRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const forms::ShippedForm& form = shippedForm(kForm);
    // Seeds count up from 200, skipping held-out ones, until ten sheets are made; a repeated
    // student number fails the setup.
    for (quint32 seed = 200; m_numbers.size() < kSheets; ++seed) {
        if (heldOutSeed(seed))
            continue;
        auto sheet = synthesiseSheet({form, seed, SheetKind::Clean});
        QVERIFY2(sheet, qPrintable(sheet.error()));
        QVERIFY(!m_numbers.contains(sheet.value().number));
        // Files are named by the count so far, giving folha0.jpg to folha9.jpg in m_numbers order.
        QFile file(m_dir.filePath(QStringLiteral("folha%1.jpg").arg(m_numbers.size())));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(degrade(sheet.value().image, Degradation::Scan300, seed));
        m_numbers << sheet.value().number;
        m_answers << sheet.value().answers;
        // The cornerless copy is made from the first sheet's image before degradation.
        if (m_numbers.size() == 1)
            QVERIFY(writeCornerless(sheet.value().image));
    }
    QFile unreadable(m_dir.filePath(QStringLiteral("quebrada.jpg")));
    QVERIFY(unreadable.open(QIODevice::WriteOnly));
    // Plain text under a .jpg name, so opening the file works but decoding the image does not.
    unreadable.write("not an image");
}

// The sheet with its bottom-right corner painted white, as a torn corner leaves it: the printed
// squares make no sheet and the corner search keeps the corner it started from. Not scanned, so no
// noise there passes for a mark.
bool TestBatchRun::writeCornerless(QImage image)
{
    QPainter painter(&image);
    // The whitened block is one fifth of the width by one seventh of the height, in the
    // bottom-right corner.
    const QSize corner(image.width() / 5, image.height() / 7);
    painter.fillRect(QRect(QPoint(image.width() - corner.width(), image.height() - corner.height()), corner),
                     Qt::white);
    painter.end();
    QFile file(m_dir.filePath(QStringLiteral("semcanto.jpg")));
    // The image is encoded as PNG although the file name ends in .jpg.
    return file.open(QIODevice::WriteOnly) && file.write(encodeImage(image, "PNG")) > 0;
}

QStringList TestBatchRun::sheetFiles() const
{
    QStringList files;
    for (int i = 0; i < kSheets; ++i)
        files << m_dir.filePath(QStringLiteral("folha%1.jpg").arg(i));
    return files;
}

QStringList TestBatchRun::awkwardFolder() const
{
    QStringList files = sheetFiles();
    // Row 1 becomes the cornerless sheet and row 4 the unreadable file; the other eight stay
    // clean.
    files[kCornerlessRow] = m_dir.filePath(QStringLiteral("semcanto.jpg"));
    files[kUnreadableRow] = m_dir.filePath(QStringLiteral("quebrada.jpg"));
    return files;
}

QList<RosterStudent> TestBatchRun::everyStudent() const
{
    QList<RosterStudent> students;
    for (const QString& number : m_numbers)
        students.append({QStringLiteral("Aluno"), number, {}, {}, {}, {}});
    return students;
}

SheetReader TestBatchRun::reader(const RosterByNumber& roster) const
{
    SheetReader sheets(shippedTemplate(kForm), synthReadingSettings(shippedForm(kForm)));
    sheets.setRoster(&roster);
    return sheets;
}

void TestBatchRun::estimateText_data()
{
    QTest::addColumn<qint64>("runningTotal");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("images");
    QTest::addColumn<QString>("text");
    // runningTotal is the milliseconds spent on count images and images is how many remain. With
    // nothing timed, even 500 images estimate under a minute.
    QTest::newRow("nothing timed yet") << qint64(0) << 2 << 500 << "tempo estimado menos de 1 minuto";
    QTest::newRow("under half a minute") << qint64(29999) << 1 << 1 << "tempo estimado menos de 1 minuto";
    // 12000 / 2 = 6000 ms an image, times 10 images, is 60000 ms, one minute; 90000 / 2 times 4 is
    // 180000 ms, three minutes.
    QTest::newRow("one minute") << qint64(12000) << 2 << 10 << "tempo estimado 1 minuto";
    QTest::newRow("many minutes") << qint64(90000) << 2 << 4 << "tempo estimado 3 minutos";
    // 2.5 ms an image rounds to 2: 2 x 30000 is one minute where 3 x 30000 would be 1.5, that is 2.
    QTest::newRow("average rounds half to even") << qint64(5) << 2 << 30000 << "tempo estimado 1 minuto";
    // 15 s x 10 images is 2.5 minutes.
    QTest::newRow("minutes round half to even") << qint64(15000) << 1 << 10 << "tempo estimado 2 minutos";
    // 21000 ms x 10 images is 3.5 minutes, which rounds to the even 4.
    QTest::newRow("3.5 minutes round up to even") << qint64(21000) << 1 << 10 << "tempo estimado 4 minutos";
}

void TestBatchRun::estimateText()
{
    QFETCH(qint64, runningTotal);
    QFETCH(int, count);
    QFETCH(int, images);
    QFETCH(QString, text);
    QCOMPARE(reading::estimateText(runningTotal, count, images), text);
}

void TestBatchRun::runSavesTheSheetsNotHeld_data()
{
    QTest::addColumn<int>("broken");             // the row replaced by a file that is no image
    QTest::addColumn<QByteArray>("brokenBytes"); // empty: the file is missing
    QTest::addColumn<int>("stranger");           // the row whose student the roster does not know
    QTest::addColumn<int>("stopAt");             // the row during which stop is pressed
    QTest::addColumn<QList<int>>("saved");
    QTest::addColumn<int>("processed");
    QTest::addColumn<QList<int>>("progress");
    // With no stop, progress is reported every two sheets, up to 10.
    QTest::newRow("all clean") << -1 << QByteArray() << -1 << -1 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
                               << 10 << QList<int>{2, 4, 6, 8, 10};
    QTest::newRow("unreadable file in the middle")
        << 4 << QByteArray("not an image") << -1 << -1 << QList<int>{0, 1, 2, 3, 5, 6, 7, 8, 9} << 10
        << QList<int>{2, 4, 6, 8, 10};
    QTest::newRow("missing file in the middle")
        << 5 << QByteArray() << -1 << -1 << QList<int>{0, 1, 2, 3, 4, 6, 7, 8, 9} << 10
        << QList<int>{2, 4, 6, 8, 10};
    QTest::newRow("student not in the roster is held")
        << -1 << QByteArray() << 6 << -1 << QList<int>{0, 1, 2, 3, 4, 5, 7, 8, 9} << 10
        << QList<int>{2, 4, 6, 8, 10};
    // The stop raised in row 2's result callback ends the run after three sheets, with progress
    // reported only at 2.
    QTest::newRow("stop during the third")
        << -1 << QByteArray() << -1 << 2 << QList<int>{0, 1, 2} << 3 << QList<int>{2};
    // Row 3 is held and stop is pressed during it, so four sheets are processed but only three are
    // saved, and progress reaches 4.
    QTest::newRow("stop during a held sheet")
        << -1 << QByteArray() << 3 << 3 << QList<int>{0, 1, 2} << 4 << QList<int>{2, 4};
}

void TestBatchRun::runSavesTheSheetsNotHeld()
{
    QFETCH(int, broken);
    QFETCH(QByteArray, brokenBytes);
    QFETCH(int, stranger);
    QFETCH(int, stopAt);
    QFETCH(QList<int>, saved);
    QFETCH(int, processed);
    QFETCH(QList<int>, progress);

    QStringList files = sheetFiles();
    QTemporaryDir brokenDir;
    if (broken >= 0) {
        files[broken] = brokenDir.filePath(QStringLiteral("quebrada.jpg"));
        // With empty bytes the file is never created, which makes it a missing file rather than a
        // broken one.
        if (!brokenBytes.isEmpty()) {
            QFile file(files[broken]);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(brokenBytes);
        }
    }
    QList<RosterStudent> students;
    for (int i = 0; i < kSheets; ++i)
        if (i != stranger)
            students.append({QStringLiteral("Aluno %1").arg(i), m_numbers[i], {}, {}, {}, {}});
    const RosterByNumber roster(students);
    const forms::ShippedForm& form = shippedForm(kForm);
    SheetReader reader(shippedTemplate(kForm), synthReadingSettings(form));
    reader.setRoster(&roster);

    std::atomic<bool> stop = false;
    QList<int> savedRows;
    QStringList savedNumbers;
    QList<int> resultRows;
    QList<int> progressCounts;
    BatchCallbacks callbacks;
    callbacks.save = [&](int row, const QString& file, const SheetReading& r) {
        // QCOMPARE returns from the function it sits in, so it is wrapped in a void lambda; this
        // lets the save callback still return a Status.
        [&] { QCOMPARE(file, files[row]); }();
        savedRows << row;
        savedNumbers << r.number;
        return Status::success();
    };
    callbacks.result = [&](int row, const QString&, const SheetReading&) {
        resultRows << row;
        // Stop is raised from within the result callback, so the row that raised it still counts
        // as processed.
        if (row == stopAt)
            stop = true;
    };
    callbacks.progress = [&](const BatchProgress& p) {
        [&] { QCOMPARE(p.total, kSheets); }();
        progressCounts << p.count;
    };
    const BatchOutcome outcome = processaLote(files, reader, callbacks, stop);

    QCOMPARE(savedRows, saved);
    QStringList expectedNumbers;
    for (int row : saved)
        expectedNumbers << m_numbers[row];
    QCOMPARE(savedNumbers, expectedNumbers);
    QCOMPARE(resultRows.size(), processed);
    QCOMPARE(progressCounts, progress);
    QCOMPARE(outcome.processed, processed);
    QCOMPARE(outcome.saved, int(saved.size()));
    // Unreadable, missing and unknown-student sheets all count as held, so held is processed minus
    // saved.
    QCOMPARE(outcome.held, processed - int(saved.size()));
    QCOMPARE(outcome.imageErrors, broken >= 0 ? 1 : 0);
    QCOMPARE(outcome.stopped, processed < kSheets);
    // The counter reads processed over the total, for example "3/10" after a stop during the third
    // sheet.
    QCOMPARE(outcome.counter, QString::number(processed) + QStringLiteral("/10"));
    QCOMPARE(outcome.message, QStringLiteral("processamento de lote terminou...ok"));
}

void TestBatchRun::tenCleanSheetsMakeTenCards()
{
    DatabaseTestCase db;
    CORVELA_START_DATABASE(db, ScratchConnected);
    RecordingNotifier& notifier = db.notifier();
    const auto& module = db.module();
    const forms::ShippedForm& form = shippedForm(kForm);
    // The batch table must exist before reading, so batch 1 is opened through BatchStore first.
    QVERIFY(
        batch::BatchStore(test::installationContext(*module, notifier)).abreLote(layout(form.mx()), 1).ok());

    QList<RosterStudent> students;
    for (int i = 0; i < kSheets; ++i)
        students.append({QStringLiteral("Aluno %1").arg(i), m_numbers[i], QStringLiteral("g%1").arg(i),
                         QStringLiteral("Tard"), QStringLiteral("9"), QStringLiteral("B")});
    const RosterByNumber roster(students);
    BatchNumbers numbers;
    const BatchOutcome outcome = readIntoBatch(*module, sheetFiles(), roster, numbers);
    QCOMPARE(outcome.saveErrors, QStringList());
    QCOMPARE(outcome.saved, kSheets);
    QCOMPARE(outcome.counter, QStringLiteral("10/10"));

    QSqlQuery q(db.root());
    // if(ngi=nfi, 'nfi', ngi) collapses a card whose ngi equals its nfi into the word "nfi", so
    // the check does not depend on the stamp's value.
    QVERIFY(q.exec(
        QStringLiteral("select na, if(ngi=nfi, 'nfi', ngi), tipo, Prova_A from Prova_1_lote order by na")));
    QStringList cards;
    while (q.next())
        cards << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString()}
                     .join(u'|');
    QStringList expected;
    for (int i = 0; i < kSheets; ++i) {
        // salvaCartao records each saved student number in numbers.
        QVERIFY(numbers.contains(m_numbers[i]));
        // New cards take their own stamp as ngi, not the roster's.
        expected << QStringList{m_numbers[i], QStringLiteral("nfi"), QStringLiteral("A........."),
                                m_answers[i]}
                        .join(u'|');
    }
    // The query orders by na, so the expected rows are sorted to match.
    expected.sort();
    QCOMPARE(cards, expected);
}

void TestBatchRun::lookAheadReadsAsInTurn_data()
{
    QTest::addColumn<int>("lookAhead");
    // 0 reads on the calling thread, 2 * kSheets asks for more workers than there are images, and
    // kLookAheadAllCores lets the reader pick by core count.
    QTest::newRow("on the calling thread") << 0;
    QTest::newRow("one ahead") << 1;
    QTest::newRow("three ahead") << 3;
    QTest::newRow("more ahead than images") << 2 * kSheets;
    QTest::newRow("all cores") << kLookAheadAllCores;
}

void TestBatchRun::lookAheadReadsAsInTurn()
{
    QFETCH(int, lookAhead);
    const QStringList files = awkwardFolder();
    const RosterByNumber roster(everyStudent());

    // The reference: each image read in turn by a reader of its own.
    SheetReader inTurn = reader(roster);
    QStringList expected;
    QList<int> expectedSaved;
    for (int row = 0; row < files.size(); ++row) {
        QFile file(files[row]);
        // The carried corners are taken before the read, to compare against the cornerless sheet's
        // bottom-right corner.
        const Corners previous = inTurn.carriedCorners();
        const SheetReading r = inTurn.read(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        expected << summary(r);
        if (!r.held)
            expectedSaved << row;
        // The painted corner is the one carried from the sheet before.
        if (row == kCornerlessRow) {
            QVERIFY(!r.sheet.squares);
            QCOMPARE(r.sheet.corners.b2, previous.b2);
        } else if (row != kUnreadableRow) {
            QVERIFY(!r.held);
            QCOMPARE(r.number, m_numbers[row]);
            QCOMPARE(r.marks.answers, m_answers[row]);
        }
    }

    SheetReader batch = reader(roster);
    QStringList results;
    QList<int> saved;
    BatchCallbacks callbacks;
    callbacks.result = [&](int row, const QString& file, const SheetReading& r) {
        [&] { QCOMPARE(file, files[row]); }();
        // Results must arrive in file order whatever the look-ahead, so each row equals the count
        // of results so far.
        [&] { QCOMPARE(row, int(results.size())); }();
        results << summary(r);
    };
    callbacks.save = [&](int row, const QString&, const SheetReading&) {
        saved << row;
        return Status::success();
    };
    const std::atomic<bool> stop = false;
    const BatchOutcome outcome = processaLote(files, batch, callbacks, stop, lookAhead);
    QCOMPARE(results, expected);
    QCOMPARE(saved, expectedSaved);
    QCOMPARE(outcome.processed, kSheets);
    // Only the unreadable file counts as an image error; the cornerless sheet is still read, using
    // the carried corner.
    QCOMPARE(outcome.imageErrors, 1);
    QVERIFY(!outcome.stopped);
}

void TestBatchRun::stopDropsTheImagesOpenedAhead_data()
{
    QTest::addColumn<int>("lookAhead");
    QTest::newRow("on the calling thread") << 0;
    QTest::newRow("one ahead") << 1;
    QTest::newRow("sixteen ahead") << 16;
    QTest::newRow("all cores") << kLookAheadAllCores;
}

void TestBatchRun::stopDropsTheImagesOpenedAhead()
{
    QFETCH(int, lookAhead);
    constexpr int kImages = 100;
    constexpr int kStopRow = 36; // the 37th image
    const QStringList sheets = sheetFiles();
    QStringList files;
    // 100 rows that cycle through the ten files, so row r holds student m_numbers[r % 10].
    for (int i = 0; i < kImages; ++i)
        files << sheets[i % kSheets];
    const RosterByNumber roster(everyStudent());
    SheetReader batch = reader(roster);

    std::atomic<bool> stop = false;
    QList<int> results;
    QList<int> saved;
    BatchCallbacks callbacks;
    callbacks.result = [&](int row, const QString&, const SheetReading&) {
        results << row;
        // Stop is raised in row 36's result callback; images opened ahead beyond it must yield no
        // result and no save.
        if (row == kStopRow)
            stop = true;
    };
    callbacks.save = [&](int row, const QString&, const SheetReading& r) {
        [&] { QCOMPARE(r.number, m_numbers[row % kSheets]); }();
        saved << row;
        return Status::success();
    };
    const BatchOutcome outcome = processaLote(files, batch, callbacks, stop, lookAhead);
    QList<int> upToStop;
    for (int row = 0; row <= kStopRow; ++row)
        upToStop << row;
    QCOMPARE(results, upToStop);
    QCOMPARE(saved, upToStop);
    QCOMPARE(outcome.processed, kStopRow + 1);
    QCOMPARE(outcome.saved, kStopRow + 1);
    QVERIFY(outcome.stopped);
    // The counter shows the 37 processed out of 100.
    QCOMPARE(outcome.counter, QStringLiteral("37/100"));
}

// Two stations read two folders of one project into its batch at the same moment; four sheets
// are in both folders, as when a pile is scanned again on the other station.
void TestBatchRun::twoStationsReadIntoOneBatchAtOnce()
{
    DatabaseTestCase db;
    CORVELA_START_DATABASE(db, ScratchConnected);
    RecordingNotifier& notifier = db.notifier();
    const auto& module = db.module();
    const forms::ShippedForm& form = shippedForm(kForm);
    QVERIFY(
        batch::BatchStore(test::installationContext(*module, notifier)).abreLote(layout(form.mx()), 1).ok());

    const QStringList files = sheetFiles();
    QStringList first;
    QStringList second;
    // The first station gets rows 0 to 6 and the second rows 3 to 9, so rows 3 to 6 are read on
    // both.
    for (int i = 0; i < kSheets; ++i) {
        const QString argument = files[i] + u'=' + m_numbers[i];
        if (i < 7)
            first << argument;
        if (i >= 3)
            second << argument;
    }
    QProcess stations[2];
    for (int i = 0; i < 2; ++i) {
        // The stations' stderr, where save errors are printed, goes straight to the test's own
        // stderr.
        stations[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // This same executable is relaunched with "--station", the database name and one
        // "file=number" argument per sheet.
        stations[i].start(QCoreApplication::applicationFilePath(),
                          QStringList{QStringLiteral("--station"), db.name()} + (i == 0 ? first : second));
        QVERIFY(stations[i].waitForStarted());
    }
    for (QProcess& station : stations) {
        // Waits up to 60 s on each readyRead until a full "ready" line has arrived.
        while (!station.canReadLine())
            QVERIFY(station.waitForReadyRead(60000));
        QCOMPARE(station.readLine().trimmed(), QByteArray("ready"));
    }
    // "go" is sent only after both stations are ready, so their reading overlaps.
    for (QProcess& station : stations)
        station.write("go\n");
    for (QProcess& station : stations) {
        // Each station gets up to 240 s to finish and must exit normally with code 0.
        QVERIFY(station.waitForFinished(240000));
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.exitCode(), 0);
    }

    QSqlQuery q(db.root());
    QVERIFY(q.exec(QStringLiteral("select na, tipo, Prova_A from Prova_1_lote order by na")));
    QStringList cards;
    while (q.next())
        cards << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join(u'|');
    QStringList expected;
    for (int i = 0; i < kSheets; ++i)
        expected << QStringList{m_numbers[i], QStringLiteral("A........."), m_answers[i]}.join(u'|');
    expected.sort();
    // Exactly one card per student is expected, so each of the four sheets read by both stations
    // leaves a single row.
    QCOMPARE(cards, expected);
}

int main(int argc, char** argv)
{
    // The sheets are drawn with fonts, which need a platform even without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A station needs at least "--station", the database name and one file argument, so argc must
    // be above 3.
    if (argc > 3 && qstrcmp(argv[1], "--station") == 0) {
        QStringList arguments;
        for (int i = 3; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return runStation(QString::fromLocal8Bit(argv[2]), arguments);
    }
    TestBatchRun test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_batchrun.moc"
