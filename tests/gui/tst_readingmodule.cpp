/*
 * Exercises the reading module's widgets and, when a scratch database is available, whole reading
 * runs over synthesised scanned sheets. init gives each test an empty notifier log, a fresh image
 * folder and a settings file in the shared root folder. module() builds a module on a data module
 * made once without a database, while project() replaces that data module with one connected to
 * the scratch database and writes the batch, the roster table and the packed template cache that
 * the module reads. addSheet writes degraded sheet images and roster rows, and column() reads one
 * field of the session's image list, so the batch tests can check each row's letters, the renamed
 * files and the rows saved to the batch table.
 */
#include "core/batch/BatchStore.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/reading/identify/Identification.h"
#include "core/reading/queue/ImageList.h"
#include "core/reading/run/BatchRun.h"
#include "core/reading/session/ReadingSession.h"
#include "core/roster/RosterSchema.h"
#include "core/templates/TemplatePackage.h"
#include "gui/reading/ImageListModel.h"
#include "gui/reading/ModuleNotice.h"
#include "gui/reading/ProgressPanel.h"
#include "gui/reading/ReadingModule.h"
#include "gui/reading/review/QuestionGrid.h"
#include "gui/reading/review/ReviewPanel.h"
#include "support/DatabaseTestCase.h"
#include "support/SheetSynth.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/gui/ClipCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace corvela;

namespace {

// Shipped form used for the template cache and every synthesised sheet.
const QString kForm = QStringLiteral("A6Q_R30");
// Roster table created by project() and filled by addSheet.
const QString kRosterTable = QStringLiteral("Prova_cad");

} // namespace

// main runs the private slots through QTest::qExec, calling init before each one.
class TestReadingModule : public QObject
{
    Q_OBJECT

private slots:
    // Gives every test an empty notifier log, a new empty image folder and a Settings object on a
    // file in the root folder.
    void init();
    void noticeColourNames_data();
    void noticeColourNames();
    void noticeColours_data();
    void noticeColours();
    void noticeReturnsToThePanelColour();
    void gridColours_data();
    void gridColours();
    void progressPanel();
    void controlsAndNoticeRouting();
    void stopDuringTheBatch();
    void tenSheetsReviewedIntoNineCards();

private:
    // Prepares a scratch project in the database and fills start; false when no test server is
    // reachable.
    bool project(test::DatabaseTestCase& db, reading::ModuleStart& start);
    void addSheet(const test::DatabaseTestCase& db, const test::SynthSheet& sheet, quint32 seed, int index,
                  bool enrolled);
    QStringList column(ReadingModule& m, const QString& field) const;
    std::unique_ptr<ReadingModule> module();
    void writeWhitePage(const QString& name) const;

    // Lives as long as the test object, so the settings file and template cache stay in place
    // across tests.
    QTemporaryDir m_root;
    // Replaced by init, so each test starts with an empty image folder.
    std::unique_ptr<QTemporaryDir> m_images;
    RecordingNotifier m_notifier;
    std::unique_ptr<Settings> m_settings;
    // Created lazily by module() and replaced by project() with a connected one.
    std::unique_ptr<data::DataModule> m_data;
};

void TestReadingModule::init()
{
    m_notifier.clear();
    m_images = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_root.filePath(QStringLiteral("corvela.ini")));
}

void TestReadingModule::writeWhitePage(const QString& name) const
{
    // A plain white page with no sheet on it, saved as a JPG in the current image folder.
    QImage page(400, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QVERIFY(page.save(m_images->filePath(name), "JPG"));
}

std::unique_ptr<ReadingModule> TestReadingModule::module()
{
    // Made once with default connection settings, for tests that need no database.
    if (!m_data)
        m_data = std::make_unique<data::DataModule>(data::ConnectionSettings{}, m_notifier);
    reading::ModuleStart start;
    // The root folder is given with a trailing slash.
    start.rootFolder = m_root.path() + u'/';
    start.expectedType = QStringLiteral("Prova_A");
    start.layout.projectName = QStringLiteral("Prova");
    start.layout.reference = QStringLiteral("Prova_1");
    return std::make_unique<ReadingModule>(
        test::installationContext(*m_data, m_notifier, {.settings = m_settings.get()}), start);
}

void TestReadingModule::noticeColourNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    // Names match in any case; white is the only background that takes blue text.
    QTest::newRow("white takes blue text") << "branco" << QColor(Qt::white) << QColor(Qt::blue);
    QTest::newRow("red, any case") << "Vermelho" << QColor(255, 62, 62) << QColor(Qt::white);
    QTest::newRow("green") << "verde" << QColor(0, 196, 0) << QColor(Qt::white);
    QTest::newRow("purple") << "ROXO" << QColor(83, 0, 132) << QColor(Qt::white);
    QTest::newRow("amber") << "ambar" << QColor(255, 91, 13) << QColor(Qt::white);
    QTest::newRow("black") << "preto" << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("blue") << "azul" << QColor(21, 138, 255) << QColor(Qt::white);
    // A name the module does not know falls back to the blue background.
    QTest::newRow("unknown is blue") << "amarelo" << QColor(21, 138, 255) << QColor(Qt::white);
}

void TestReadingModule::noticeColourNames()
{
    QFETCH(QString, name);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    // coloursOf returns the pair of background and text colour.
    QCOMPARE(ModuleNotice::coloursOf(name), std::make_pair(background, text));
}

// Each kind of notice keeps the colours the panel has always shown it in.
void TestReadingModule::noticeColours_data()
{
    // Each kind maps onto one of the named colours, e.g. Progress and ActionNeeded share the blue,
    // Done and Waiting the green.
    QTest::addColumn<Notice::Kind>("kind");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("error") << Notice::Error << QColor(255, 62, 62) << QColor(Qt::white);
    QTest::newRow("progress") << Notice::Progress << QColor(21, 138, 255) << QColor(Qt::white);
    QTest::newRow("done") << Notice::Done << QColor(0, 196, 0) << QColor(Qt::white);
    QTest::newRow("waiting") << Notice::Waiting << QColor(0, 196, 0) << QColor(Qt::white);
    QTest::newRow("action needed") << Notice::ActionNeeded << QColor(21, 138, 255) << QColor(Qt::white);
    QTest::newRow("note") << Notice::Note << QColor(255, 91, 13) << QColor(Qt::white);
    QTest::newRow("change") << Notice::Change << QColor(83, 0, 132) << QColor(Qt::white);
    QTest::newRow("busy") << Notice::Busy << QColor(Qt::black) << QColor(Qt::white);
}

void TestReadingModule::noticeColours()
{
    QFETCH(Notice::Kind, kind);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    ModuleNotice notice;
    // UntilReplaced keeps the notice, so the colours are read while it is still shown.
    notice.showNotice({kind, QStringLiteral("aviso"), Notice::UntilReplaced});
    QCOMPARE(notice.text(), QStringLiteral("aviso"));
    QCOMPARE(notice.background(), background);
    QCOMPARE(notice.textColour(), text);
}

void TestReadingModule::noticeReturnsToThePanelColour()
{
    ModuleNotice notice;
    notice.showNotice({Notice::Done, QStringLiteral("fica"), Notice::UntilReplaced});
    // A Flash notice shows its own colour at once, replacing the Done notice.
    notice.showNotice({Notice::Error, QStringLiteral("passa"), Notice::Flash});
    QCOMPARE(notice.background(), QColor(255, 62, 62));
    // QTRY_COMPARE keeps polling until the flash ends; the panel goes back to kIdle with no text,
    // not to the Done notice.
    QTRY_COMPARE(notice.background(), ModuleNotice::kIdle);
    QVERIFY(notice.text().isEmpty());
}

void TestReadingModule::gridColours_data()
{
    // ja and okc are written into the one image row; background and text are the colours expected
    // on its okc cell.
    QTest::addColumn<QString>("ja");
    QTest::addColumn<QString>("okc");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    // A saved row takes the pale green and dark green text whatever its okc letter.
    QTest::newRow("saved row") << "s"
                               << "C" << QColor(208, 234, 217) << QColor(0, 100, 0);
    QTest::newRow("clean check") << "n"
                                 << "k" << QColor(0, 128, 0) << QColor(Qt::white);
    QTest::newRow("failed check") << "n"
                                  << "C" << QColor(174, 0, 4) << QColor(Qt::white);
    // An unknown letter sets no background, an invalid QColor, and only a blue text colour.
    QTest::newRow("another column's letter") << "n"
                                             << "E" << QColor() << QColor(52, 84, 150);
}

// The roster column of one image row.
void TestReadingModule::gridColours()
{
    QFETCH(QString, ja);
    QFETCH(QString, okc);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    writeWhitePage(QStringLiteral("a.jpg"));
    // Lists the per-test folder, which holds just a.jpg, as images of type Prova_A.
    reading::ImageList list(m_images->path(), QStringLiteral("Prova_A"));
    QVERIFY(list.getFilenames().saved.ok());
    list.table().setValue(0, u"ja", ja);
    list.table().setValue(0, u"okc", okc);
    // Shows every row, so the saved row is still in the grid while its colours are read.
    list.setOnlyUnprocessed(false);
    ImageListModel model;
    model.setList(&list);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.countText(), QStringLiteral("1 imagens"));
    // The okc column is found by its header text, whatever its position.
    int column = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == u"okc")
            column = c;
    QVERIFY(column >= 0);
    const QModelIndex cell = model.index(0, column);
    QCOMPARE(cell.data().toString(), okc);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), background);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), text);
    // Whatever the colours, the letter must read on its cell.
    const QColor shownOn = background.isValid() ? background : QColor(Qt::white);
    QVERIFY2(test::contrastRatio(text, shownOn) >= test::kReadableContrast,
             qPrintable(QString::number(test::contrastRatio(text, shownOn))));

    // Saved rows leave the grid while it shows only the unprocessed ones.
    list.setOnlyUnprocessed(true);
    // refresh rebuilds the rows after the filter is switched.
    model.refresh();
    // A row with ja "s" is hidden, any other stays.
    QCOMPARE(model.rowCount(), ja == u"s" ? 0 : 1);
}

void TestReadingModule::progressPanel()
{
    ProgressPanel panel;
    QSignalSpy stop(&panel, &ProgressPanel::stopRequested);
    // begin resets the counter to 0/0.
    panel.begin();
    QCOMPARE(panel.counterText(), QStringLiteral("0/0"));
    // The fields are images done, total, the estimate, the elapsed time and the milliseconds for
    // the last image.
    panel.showProgress({4, 10, QStringLiteral("tempo estimado 2 minutos"), QStringLiteral("1 min"), 812.4});
    QCOMPARE(panel.counterText(), QStringLiteral("4/10"));
    QCOMPARE(panel.estimateText(), QStringLiteral("tempo estimado 2 minutos"));
    QCOMPARE(panel.elapsedText(), QStringLiteral("1 min"));
    // The milliseconds are shown as a whole number, 812.4 giving "812 ms".
    QCOMPARE(panel.imageText(), QStringLiteral("812 ms"));
    QVERIFY(panel.stopButton()->isEnabled());
    panel.stopButton()->click();
    // One click emits stopRequested once and disables the button.
    QCOMPARE(stop.count(), 1);
    // Stop is asked for once: the run ends after the image being read.
    QVERIFY(!panel.stopButton()->isEnabled());
}

void TestReadingModule::controlsAndNoticeRouting()
{
    auto m = module();
    // Each control is found by its object name, so renaming one breaks this check.
    for (const char* name : {"BabreImagens", "Bverifica", "Bum", "b_processalote", "Bgravacartao", "Btodas",
                             "Bconcilia", "Blimpa", "B_TRASH", "Bfecha"})
        QVERIFY2(m->findChild<QPushButton*>(QLatin1String(name)), name);
    QVERIFY(m->review() && m->folderBrowser() && m->phonePanel());
    // The button that saves a card starts disabled.
    QVERIFY(!m->findChild<QPushButton*>(QStringLiteral("Bgravacartao"))->isEnabled());

    // Dialogs are the program's; notices go to the module's own line.
    QVERIFY(!m->openFolder(m_images->path(), QString()));
    // Opening a folder with no file chosen fails and asks the operator through the program's
    // notifier with one modal aviso.
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::AvisoModal).size(), 1);
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::AvisoModal).first().text,
             QStringLiteral("escolha imagen"));

    writeWhitePage(QStringLiteral("branca.jpg"));
    // With a file but no active project the open fails, and the message appears on the module's
    // own notice line in red instead of going to the notifier.
    QVERIFY(!m->openFolder(m_images->path(), QStringLiteral("branca.jpg")));
    QCOMPARE(m->notice()->text(), QStringLiteral("não ativa projeto..."));
    QCOMPARE(m->notice()->background(), QColor(255, 62, 62));
    QVERIFY(!m_notifier.hasAviso(QStringLiteral("não ativa projeto...")));
    // The list is shown even though no project is active.
    QCOMPARE(m->imageModel()->rowCount(), 1);

    // Bfecha emits closed exactly once.
    QSignalSpy closed(m.get(), &ReadingModule::closed);
    m->findChild<QPushButton*>(QStringLiteral("Bfecha"))->click();
    QCOMPARE(closed.count(), 1);
}

// A scratch project the module reads into: its batch, an empty roster and the template's cache in
// the root folder. False without a test server.
bool TestReadingModule::project(test::DatabaseTestCase& db, reading::ModuleStart& start)
{
    // tryStart returns false without a test server, and the caller then skips the test.
    if (!db.tryStart(test::DatabaseTestCase::Stage::Scratch))
        return false;
    // The offline module's connections go first: the connected one takes the same names.
    m_data.reset();
    // A scratch database that starts but will not connect is treated as a broken setup and stops
    // the run.
    m_data = db.connectedModule(m_notifier);
    if (!m_data)
        qFatal("the scratch database did not connect");
    // The same key packs the template cache below and is handed to the module as reportKey.
    const QByteArray key = "chave dos modelos do teste";
    const forms::ShippedForm& form = test::shippedForm(kForm);
    start.rootFolder = m_root.path() + u'/';
    start.expectedType = QStringLiteral("Prova_A");
    start.rosterTable = kRosterTable;
    start.layout.projectName = QStringLiteral("Prova");
    start.layout.reference = QStringLiteral("Prova_1");
    start.layout.clientCode = QStringLiteral("77");
    // One sheet, with as many questions as the form's mx.
    start.layout.sheets = {{1, form.mx()}};
    start.digitCount = test::kSynthDigits;
    start.questionCount = form.mx();
    start.reportKey = key;
    // Opens batch 1 for the project's layout and creates the roster table; either failing stops
    // the run.
    if (!batch::BatchStore(test::installationContext(*m_data, m_notifier)).abreLote(start.layout, 1).ok() ||
        !db.run(roster::rosterTemplate(start.rosterTable)))
        qFatal("the scratch project was not made");
    // The cache file is named after the form, with .pdr, in the root folder.
    QFile cache(m_root.filePath(kForm + QStringLiteral(".pdr")));
    if (!cache.open(QIODevice::WriteOnly) ||
        cache.write(templates::packTemplate(test::shippedTemplate(kForm), key)) < 0)
        qFatal("the template cache was not written");
    return true;
}

// A scanned sheet in the image folder as folha<index>.jpg, its student in the roster unless told.
void TestReadingModule::addSheet(const test::DatabaseTestCase& db, const test::SynthSheet& sheet,
                                 quint32 seed, int index, bool enrolled)
{
    // Index 7 becomes folha007.jpg; the zero padding keeps name order equal to index order.
    QFile file(m_images->filePath(QStringLiteral("folha%1.jpg").arg(index, 3, 10, QLatin1Char('0'))));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The written file is the sheet after a 300 dpi scan degradation, seeded so the same sheet and
    // seed give the same bytes.
    file.write(test::degrade(sheet.image, test::Degradation::Scan300, seed));
    // A sheet of a student who is not enrolled gets no roster row.
    if (!enrolled)
        return;
    // Enrols the student as Aluna<index> with the sheet's number as na, the key the reading
    // matches the roster on.
    QSqlQuery insert(db.root());
    insert.prepare(QStringLiteral("INSERT INTO ") + kRosterTable +
                   QStringLiteral(" (nome, na) VALUES (?, ?)"));
    insert.addBindValue(QStringLiteral("Aluna%1").arg(index));
    insert.addBindValue(sheet.number);
    QVERIFY(insert.exec());
}

QStringList TestReadingModule::column(ReadingModule& m, const QString& field) const
{
    // Reads from the session's list table, which holds every row, including those the grid hides.
    const MemTable& list = m.session().list()->table();
    QStringList values;
    for (int row = 0; row < list.rowCount(); ++row)
        values << list.text(row, field);
    return values;
}

// "processa" runs on the window's thread, serving its events between images: "I" pressed while the
// fortieth of a hundred images is read ends the run after it, and the buttons that start work wait
// until it ends.
void TestReadingModule::stopDuringTheBatch()
{
    // Without a scratch database CORVELA_REQUIRE_DATABASE skips the test.
    test::DatabaseTestCase db;
    reading::ModuleStart start;
    CORVELA_REQUIRE_DATABASE(project(db, start));
    // A hundred images of three students: the copies are held as repeated, which does not matter
    // here.
    constexpr int kImages = 100;
    // Three sheets from the first usable seeds at 600 or above; each seed is kept to degrade its
    // copies.
    QList<test::SynthSheet> sheets;
    QList<quint32> seeds;
    for (quint32 seed = 600; sheets.size() < 3; ++seed) {
        if (test::heldOutSeed(seed))
            continue;
        auto sheet = test::synthesiseSheet({test::shippedForm(kForm), seed, test::SheetKind::Clean});
        QVERIFY2(sheet, qPrintable(sheet.error()));
        sheets << sheet.value();
        seeds << seed;
    }
    // Image i is a copy of sheet i % 3, and only the first three are enrolled, so the rest repeat
    // those three students.
    for (int i = 0; i < kImages; ++i)
        addSheet(db, sheets.at(i % 3), seeds.at(i % 3), i, i < 3);

    ReadingModule m(test::installationContext(*m_data, m_notifier, {.settings = m_settings.get()}), start);
    QVERIFY(m.openFolder(m_images->path(), QStringLiteral("folha000.jpg")));
    QCOMPARE(m.imageModel()->rowCount(), kImages);
    auto* one = m.findChild<QPushButton*>(QStringLiteral("Bum"));
    auto* run = m.findChild<QPushButton*>(QStringLiteral("b_processalote"));
    bool startersEnabled = true;
    bool panelShown = false;
    // A zero-interval timer fires whenever the running batch serves events, so it sees each
    // counter update.
    QTimer watch;
    connect(&watch, &QTimer::timeout, &m, [&] {
        if (m.progressPanel()->counterText() != u"40/100")
            return;
        watch.stop();
        // Records whether either start button was enabled and whether the progress panel was shown
        // at the moment of the stop.
        startersEnabled = one->isEnabled() || run->isEnabled();
        panelShown = !m.progressPanel()->isHidden();
        m.progressPanel()->stopButton()->click();
    });
    watch.start(0);
    // click returns only once the run has ended, since processing runs on this thread.
    run->click();

    // The timer stopped itself, so the counter did reach 40/100.
    QVERIFY(!watch.isActive());
    QVERIFY(!m.running());
    QVERIFY(!startersEnabled);
    QVERIFY(panelShown);
    QVERIFY(m.progressPanel()->isHidden());
    QVERIFY(one->isEnabled() && run->isEnabled());
    QCOMPARE(m.progressPanel()->counterText(), QStringLiteral("40/100"));
    const QStringList ja = column(m, QStringLiteral("ja"));
    // The first three images, one of each student, were saved.
    QCOMPARE(ja.mid(0, 3), (QStringList{"s", "s", "s"}));
    QCOMPARE(ja.mid(40), QStringList(kImages - 40, QStringLiteral("n")));
    // Read and held: the copies carry their letters; the images after the stop were not read.
    const QStringList repeated = column(m, QStringLiteral("okr"));
    // Image 39, the last read, is a copy and carries R.
    QCOMPARE(repeated.at(39), QStringLiteral("R"));
    QCOMPARE(repeated.mid(40), QStringList(kImages - 40, QString()));
    // Only one card per student was saved, three in all.
    QCOMPARE(db.value(QStringLiteral("select count(*) from Prova_1_lote")).toInt(), 3);
}

// Ten sheets, one with a doubled mark and one of a student the roster lacks: the batch saves eight
// and holds two; the operator settles the doubled one in the question grid and saves it, and throws
// the other away.
void TestReadingModule::tenSheetsReviewedIntoNineCards()
{
    // Skipped without a scratch database.
    test::DatabaseTestCase db;
    reading::ModuleStart start;
    CORVELA_REQUIRE_DATABASE(project(db, start));
    // Sheet index 8 holds the doubled mark and index 9 the student missing from the roster.
    constexpr int kDouble = 8;
    constexpr int kStranger = 9;
    QStringList numbers;
    QStringList answers;
    int doubled = -1;
    // Each sheet takes the next seed the tests may use from `seed` on.
    auto add = [&](test::SheetKind kind, quint32 seed, bool needsDouble) {
        // Walks seeds from the given one until a usable sheet is found; when a doubled mark is
        // needed it also skips sheets without one.
        for (;; ++seed) {
            if (test::heldOutSeed(seed))
                continue;
            auto sheet = test::synthesiseSheet({test::shippedForm(kForm), seed, kind});
            QVERIFY2(sheet, qPrintable(sheet.error()));
            // Position of the first doubled fill, the question the operator settles later.
            const int twice = int(sheet.value().fills.indexOf(test::Fill::Double));
            if (needsDouble && twice < 0)
                continue;
            if (needsDouble)
                doubled = twice;
            // The sheet's index is the count added so far, so files run folha000 to folha009.
            const int index = int(numbers.size());
            // Every sheet but the stranger's is enrolled.
            addSheet(db, sheet.value(), seed, index, index != kStranger);
            numbers << sheet.value().number;
            answers << sheet.value().answers;
            return;
        }
    };
    // Eight clean sheets from seed 700 on, then the mixed one from 800 and a clean one from 900.
    for (quint32 seed = 700; numbers.size() < kDouble; ++seed)
        if (!test::heldOutSeed(seed))
            add(test::SheetKind::Clean, seed, false);
    add(test::SheetKind::Mixed, 800, true);
    add(test::SheetKind::Clean, 900, false);
    // Ten distinct numbers, so no sheet is held as a repeat.
    QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 10);

    ReadingModule m(test::installationContext(*m_data, m_notifier, {.settings = m_settings.get()}), start);
    m.resize(1400, 900);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QVERIFY(m.openFolder(m_images->path(), QStringLiteral("folha000.jpg")));
    m.findChild<QPushButton*>(QStringLiteral("b_processalote"))->click();

    // The run reads all ten images.
    QCOMPARE(m.progressPanel()->counterText(), QStringLiteral("10/10"));
    QStringList names = QDir(m_images->path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    // Each saved sheet is renamed Aluna<i>_<number>.jpg, while the two held sheets keep their
    // names.
    for (int i = 0; i < kDouble; ++i)
        QVERIFY2(names.contains(QStringLiteral("Aluna%1_%2.jpg").arg(i).arg(numbers.at(i))),
                 qPrintable(names.join(u' ')));
    QVERIFY(names.contains(QStringLiteral("folha008.jpg")));
    QVERIFY(names.contains(QStringLiteral("folha009.jpg")));
    QCOMPARE(column(m, QStringLiteral("ja")),
             (QStringList{"s", "s", "s", "s", "s", "s", "s", "s", "n", "n"}));
    // The doubled sheet is held with E in ok and the stranger with C in okc.
    QCOMPARE(column(m, QStringLiteral("ok")).at(kDouble), QStringLiteral("E"));
    QCOMPARE(column(m, QStringLiteral("okc")).at(kStranger), QStringLiteral("C"));
    QCOMPARE(db.value(QStringLiteral("select count(*) from Prova_1_lote")).toInt(), kDouble);
    // With only unprocessed rows shown, the two held sheets remain.
    QCOMPARE(m.imageModel()->rowCount(), 2);

    // The run ends on the first held sheet, read again for review.
    reading::SheetReading* held = m.session().current();
    // The run stops on sheet 8, whose doubled question was read as '*'.
    QVERIFY(held);
    QCOMPARE(held->number, numbers.at(kDouble));
    QCOMPARE(held->marks.answers.at(doubled), QChar(u'*'));
    ReviewPanel* review = m.review();
    QuestionGrid* grid = review->grid();
    QString settled = held->marks.answers;
    // Changes only questions where the reading differs from the sheet's own answers, with '*'
    // settled as B; e.g. a question read '*' where the sheet had '*' is set to B.
    for (int q = 0; q < settled.size(); ++q) {
        const QChar wanted = answers.at(kDouble).at(q) == u'*' ? QChar(u'B') : answers.at(kDouble).at(q);
        if (settled.at(q) == wanted)
            continue;
        // Questions are numbered from 1 in the grid, so index q is question q + 1.
        review->showQuestion(q + 1);
        // A blank answer is entered with the space key.
        QTest::keyClick(grid, wanted == u' ' ? ' ' : wanted.toLatin1());
        settled[q] = wanted;
    }
    QCOMPARE(held->marks.answers, settled);
    QCOMPARE(settled.at(doubled), QChar(u'B'));
    QVERIFY(review->saveButton()->isEnabled());
    review->saveButton()->click();
    // Saving renames the image as the other saved sheets were.
    QVERIFY(QFileInfo::exists(m_images->filePath(QStringLiteral("Aluna8_%1.jpg").arg(numbers.at(kDouble)))));

    // Saved, the review goes on with the next sheet held, read again and ready to save.
    QVERIFY(m.session().current());
    // After the save the session moves to the stranger's sheet, row 9.
    QCOMPARE(m.session().current()->number, numbers.at(kStranger));
    QCOMPARE(m.currentRow(), kStranger);
    QCOMPARE(review->numberBox()->text(), numbers.at(kStranger));
    QVERIFY(review->saveButton()->isEnabled());

    // Chosen in the list, the stranger's row is read again the same way.
    const int strangerRow =
        m.imageModel()->gridRow(m.session().list()->rowOf(QStringLiteral("folha009.jpg")));
    QVERIFY(strangerRow >= 0);
    const QModelIndex cell = m.imageModel()->index(strangerRow, 0);
    // Clicks the stranger's row in the image grid.
    QTest::mouseClick(m.imageGrid()->viewport(), Qt::LeftButton, {},
                      m.imageGrid()->visualRect(cell).center());
    QCOMPARE(m.currentRow(), kStranger);
    // "verifica auto" is on by default: the row chosen is read at once, for review only.
    QVERIFY(m.session().current());
    // Choosing the row reads it again, with its C still in okc.
    QCOMPARE(m.session().current()->number, numbers.at(kStranger));
    QCOMPARE(m.session().current()->letters.okc, QStringLiteral("C"));
    // Thrown away only once the operator confirms, and then into the sheet's trash folder.
    auto* trash = m.findChild<QPushButton*>(QStringLiteral("B_TRASH"));
    // The first answer is no: the question is asked but the image stays and its row stays unsaved.
    m_notifier.scriptAnswers({false});
    trash->click();
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).last().text,
             QStringLiteral("Joga imagem folha009.jpg no lixo?"));
    QCOMPARE(column(m, QStringLiteral("ja")).at(kStranger), QStringLiteral("n"));
    QVERIFY(QFileInfo::exists(m_images->filePath(QStringLiteral("folha009.jpg"))));
    // With yes the row is marked as done and the file moves into Prova_A_Trash in the image
    // folder.
    m_notifier.scriptAnswers({true});
    trash->click();
    QCOMPARE(column(m, QStringLiteral("ja")).at(kStranger), QStringLiteral("s"));
    QVERIFY(!QFileInfo::exists(m_images->filePath(QStringLiteral("folha009.jpg"))));
    QVERIFY(QFileInfo::exists(m_images->filePath(QStringLiteral("Prova_A_Trash/folha009.jpg"))));
    const QStringList left = QDir(m_images->path()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    // No file left in the image folder carries the stranger's number.
    QVERIFY2(std::none_of(left.cbegin(), left.cend(),
                          [&](const QString& name) { return name.contains(numbers.at(kStranger)); }),
             qPrintable(left.join(u' ')));
    QCOMPARE(m.imageModel()->rowCount(), 0);
    // Nothing is left to review.
    QVERIFY(!m.session().current());
    // With no sheet current, saving is disabled.
    QVERIFY(!review->saveButton()->isEnabled());

    // Reads the batch table back as number to answer string.
    QSqlQuery q(db.root());
    QVERIFY(q.exec(QStringLiteral("select na, Prova_A from Prova_1_lote")));
    QMap<QString, QString> cards;
    while (q.next())
        cards.insert(q.value(0).toString(), q.value(1).toString());
    // Eight clean cards and the settled one; the stranger's is not among them.
    QCOMPARE(cards.size(), 9);
    for (int i = 0; i < kDouble; ++i)
        QCOMPARE(cards.value(numbers.at(i)), answers.at(i));
    QCOMPARE(cards.value(numbers.at(kDouble)), settled);
    QVERIFY(!cards.contains(numbers.at(kStranger)));
}

// A hand-written main so the QApplication exists before the test object and its slots run.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestReadingModule test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_readingmodule.moc"
