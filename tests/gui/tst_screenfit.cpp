/*
 * Walks one operator's path through every screen of the program, from the start window through the
 * open project, its screens and the reading module to correction, all against a database holding a
 * scanned demo exam. At each stop, look() checks every visible top-level window for clipped text,
 * and grows() checks that the hosted screen tracks a larger host. A timer started by
 * watchDialogs() catches, records and dismisses any message dialog that pops up along the way.
 * Faults collect in m_faults and fail the test only at the end, so one bad screen never hides the
 * ones after it.
 */
#include "core/config/Settings.h"
#include "core/demo/DemoExam.h"
#include "core/memtable/MemTable.h"
#include "core/reading/queue/ImageList.h"
#include "core/reading/session/ReadingSession.h"
#include "gui/batch/SheetManagerScreen.h"
#include "gui/correction/CorrectionScreen.h"
#include "gui/main/MainWindow.h"
#include "gui/notify/MessageDialog.h"
#include "gui/notify/WidgetNotifier.h"
#include "gui/project/AnswerKeyScreen.h"
#include "gui/project/CatalogueModel.h"
#include "gui/project/CatalogueScreen.h"
#include "gui/project/ProjectEditor.h"
#include "gui/project/ProjectScreen.h"
#include "gui/reading/ImageListModel.h"
#include "gui/reading/ReadingModule.h"
#include "gui/reading/review/QuestionGrid.h"
#include "gui/reading/review/ReviewPanel.h"
#include "gui/reading/review/SheetPicture.h"
#include "gui/roster/RosterScreen.h"
#include "gui/rules/AllocationScreen.h"
#include "gui/rules/RuleEditorScreen.h"
#include "gui/subjects/SubjectsScreen.h"
#include "support/DatabaseTestCase.h"
#include "support/ScannedExam.h"
#include "support/TestDatabase.h"
#include "support/gui/ClipCheck.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace corvela;

namespace {

// Number of students in the demo exam; the reading module must end up listing exactly this many
// images.
constexpr int kStudents = 5;
// Index into each demo student's sheets; it picks the sheet that must have a held copy, and it is
// passed on to makeScannedExam as the sheet to scan.
constexpr int kSheetA = 0;

// The first seed from ours whose sheets A include one held for review, so the reading module
// shows a sheet under review.
quint32 seedWithAHeldSheet()
{
    // The loop has no upper bound, so it returns only once some seed gives at least one student a
    // doubtful sheet at kSheetA.
    for (quint32 seed = 1990;; ++seed) {
        // The exam is rebuilt for every seed, with the same name and student count as the scanned
        // exam made in initTestCase, so the seed found here produces that same held sheet there.
        const demo::DemoExam exam = demo::makeDemoExam(QStringLiteral("Demo01"), kStudents, seed);
        for (const demo::DemoStudent& s : exam.students)
            if (s.sheets.at(kSheetA).doubtful)
                return seed;
    }
}

// Returns the first visible descendant button whose text equals `text` exactly, or nullptr when
// none matches; hidden buttons are skipped, so a second hidden "fechar" on another panel is never
// picked.
QPushButton* visibleButton(const QWidget* root, const QString& text)
{
    // findChildren searches recursively, so buttons nested inside sub-panels of root are found
    // too.
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == text)
            return b;
    // Callers that click the result without checking it rely on such a button being shown.
    return nullptr;
}

} // namespace

// Every screen of the program, opened as an operator opens it, at the window's default size:
// each text reads whole, every grid column is as wide as its header and cells, and each screen
// grows with the area that hosts it. CORVELA_SCREEN_SHOTS names a folder for a picture of each.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyScreenReadsWhole();

private:
    // Looks at every window now shown: what does not fit is written down under `screen`.
    void look(const QString& screen);
    // The hosted screen follows its host to a larger size and back.
    void grows(QWidget* screen, const QString& name);
    void watchDialogs(MessageDialog& dialog);

    test::DatabaseTestCase m_db{QStringLiteral("sf_")};
    test::ScannedExam m_made;
    QStringList m_faults;
    QStringList m_seen;
    QTimer m_dialogTimer;
};

void TestScreenFit::initTestCase()
{
    CORVELA_START_DATABASE(m_db, Server);
    const Status made = test::makeScannedExam(m_made, m_db, kStudents, seedWithAHeldSheet(), kSheetA);
    QVERIFY2(made, qPrintable(made.error()));
}

void TestScreenFit::cleanupTestCase()
{
    QDir::setCurrent(QDir::tempPath());
    QVERIFY(m_db.drop());
}

void TestScreenFit::look(const QString& screen)
{
    // Pending events are run first, so layouts and widgets shown by the last click settle before
    // anything is measured or grabbed.
    QCoreApplication::processEvents();
    m_seen << screen;
    // When this variable is empty or unset, no pictures are saved and only the clipping check
    // runs.
    const QString shots = qEnvironmentVariable("CORVELA_SCREEN_SHOTS");
    // Counts the pictures saved by this one call, starting again at 0 on each call.
    int window = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Windows that exist but are hidden are neither checked nor pictured.
        if (!top->isVisible())
            continue;
        const QList<test::ClipFault> faults = test::clippedTexts(top);
        // All faults of one window go into a single entry tagged with the screen name, so the
        // final count is of windows with faults, not of clipped texts.
        if (!faults.isEmpty())
            m_faults << QStringLiteral("[%1] %2").arg(screen, test::describe(faults));
        // Spaces in the screen name become underscores: the second window seen under "início
        // conectado" is saved as "início_conectado-1.png" in the given folder.
        if (!shots.isEmpty())
            top->grab().save(
                QDir(shots).filePath(QStringLiteral("%1-%2.png")
                                         .arg(QString(screen).replace(QLatin1Char(' '), QLatin1Char('_')))
                                         .arg(window++)));
    }
}

// The screen's parent must exist, since it is used as the host without a null check.
void TestScreenFit::grows(QWidget* screen, const QString& name)
{
    QWidget* host = screen->parentWidget();
    const QSize before = host->size();
    // Grows the host by 256x160 pixels; a host of 1000x700 becomes 1256x860, and the screen must
    // then report exactly 1256x860.
    host->resize(before + QSize(256, 160));
    // The size is compared right after the resize, with no events processed in between.
    if (screen->size() != host->size())
        m_faults << QStringLiteral("[%1] does not grow with its host: %2x%3 in %4x%5")
                        .arg(name)
                        .arg(screen->width())
                        .arg(screen->height())
                        .arg(host->width())
                        .arg(host->height());
    // The host gets back its original size so later look() calls measure the screen at the default
    // size again.
    host->resize(before);
}

// A message that shows is looked at, written down and dismissed, so the road goes on.
void TestScreenFit::watchDialogs(MessageDialog& dialog)
{
    // Each call adds another connection to the same timer, and the dialog is held by reference, so
    // it is used on every tick for as long as the timer runs.
    connect(&m_dialogTimer, &QTimer::timeout, this, [this, &dialog] {
        // Ticks while no message is shown do nothing, so the timer can run for the whole test.
        if (!dialog.isVisible())
            return;
        const QList<test::ClipFault> faults = test::clippedTexts(&dialog);
        if (!faults.isEmpty())
            m_faults << QStringLiteral("[mensagem] %1").arg(test::describe(faults));
        // The message text goes into the list of screens seen, so the final log shows which
        // messages appeared and where on the path.
        m_seen << QStringLiteral("mensagem: ") + dialog.messageLabel()->text();
        // Escape closes the dialog so any click that opened a modal message can go on to the next
        // step.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Polls every 50 ms from then on, which covers dialogs opened inside later clicks.
    m_dialogTimer.start(50);
}

void TestScreenFit::everyScreenReadsWhole()
{
    // The window takes the settings that makeScannedExam wrote, so it starts against the test
    // database and its scanned exam.
    MainWindow w(*m_made.settings);
    w.show();
    // Waits until the window reports it has started before anything is clicked.
    QTRY_VERIFY(w.started());
    watchDialogs(w.notifier().dialog());
    look(QStringLiteral("início"));
    // The start screen is looked up by object name inside the start host, and grows() uses that
    // host as its parent.
    grows(w.startHost()->findChild<QWidget*>(QStringLiteral("Pinicio")), QStringLiteral("início"));

    QTest::mouseClick(w.conectarButton(), Qt::LeftButton);
    look(QStringLiteral("início conectado"));
    QTest::mouseClick(w.iniciarButton(), Qt::LeftButton);
    ProjectScreen* screen = w.projectScreen();
    QVERIFY(screen && screen->isVisible());
    look(QStringLiteral("projeto"));
    grows(screen, QStringLiteral("projeto"));

    QTest::mouseClick(screen->projectsButton(), Qt::LeftButton);
    CatalogueScreen* catalogue = screen->catalogueScreen();
    QVERIFY(catalogue->isVisible());
    look(QStringLiteral("catálogo"));
    QTest::mouseClick(catalogue->novoButton(), Qt::LeftButton);
    QVERIFY(catalogue->editor()->isVisible());
    look(QStringLiteral("NOVO PROJETO"));
    catalogue->editor()->hide();

    // The scanned exam's project must be listed in the catalogue; the failure message names the
    // project reference that was not found.
    const int row = catalogue->model()->indexOfProjr(m_made.projr);
    QVERIFY2(row >= 0, qPrintable(m_made.projr));
    catalogue->grid()->setCurrentIndex(catalogue->model()->index(row, 0));
    QTest::mouseClick(catalogue->abreButton(), Qt::LeftButton);
    QVERIFY(screen->openProject());
    look(QStringLiteral("projeto aberto"));

    QTest::mouseClick(screen->structureButton(), Qt::LeftButton);
    look(QStringLiteral("Modificação Estrutural"));
    // The close button is clicked only if a visible "fechar" exists under PmodEstrutura, so the
    // path goes on whether or not that screen offers one.
    if (QPushButton* close = visibleButton(
            w.startHost()->findChild<QWidget*>(QStringLiteral("PmodEstrutura")), QStringLiteral("fechar")))
        QTest::mouseClick(close, Qt::LeftButton);

    QTest::mouseClick(screen->answerKeysButton(), Qt::LeftButton);
    auto* keys = w.findChild<AnswerKeyScreen*>();
    QVERIFY(keys && keys->isVisible());
    look(QStringLiteral("gabaritos"));
    grows(keys, QStringLiteral("gabaritos"));
    // The answer-key screen is closed through its own method, not a click.
    keys->fecha();

    // "Matérias" before anything else has made the subject catalogue, as a new user may.
    QTest::mouseClick(screen->subjectsButton(), Qt::LeftButton);
    auto* subjects = w.findChild<SubjectsScreen*>();
    QVERIFY(subjects && subjects->isVisible());
    look(QStringLiteral("matérias"));
    grows(subjects, QStringLiteral("matérias"));
    QTest::mouseClick(subjects->closeButton(), Qt::LeftButton);

    QTest::mouseClick(screen->sectorisationButton(), Qt::LeftButton);
    auto* allocation = w.findChild<AllocationScreen*>();
    QVERIFY(allocation && allocation->isVisible());
    look(QStringLiteral("setorização"));
    grows(allocation, QStringLiteral("setorização"));
    // The rule editor is opened from inside allocation and closed first, then allocation is
    // closed, in that order.
    QTest::mouseClick(allocation->advancedButton(), Qt::LeftButton);
    auto* rules = w.findChild<RuleEditorScreen*>();
    QVERIFY(rules && rules->isVisible());
    look(QStringLiteral("regras"));
    grows(rules, QStringLiteral("regras"));
    QTest::mouseClick(rules->closeButton(), Qt::LeftButton);
    QTest::mouseClick(allocation->closeButton(), Qt::LeftButton);

    QTest::mouseClick(screen->rosterButton(), Qt::LeftButton);
    auto* roster = w.findChild<RosterScreen*>();
    QVERIFY(roster && roster->isVisible());
    // grows() runs before the tab loop, while the first tab is still current.
    grows(roster, QStringLiteral("cadastro"));
    // Each tab is made current and checked in turn, so clipping on any tab is caught, not only on
    // the first.
    for (int tab = 0; tab < roster->tabs()->count(); ++tab) {
        roster->tabs()->setCurrentIndex(tab);
        look(QStringLiteral("cadastro ") + roster->tabs()->tabText(tab));
    }
    // This click assumes a visible "fechar" exists on the roster screen.
    QTest::mouseClick(visibleButton(roster, QStringLiteral("fechar")), Qt::LeftButton);

    QTest::mouseClick(screen->sheetManagerButton(), Qt::LeftButton);
    auto* manager = w.findChild<SheetManagerScreen*>();
    QVERIFY(manager && manager->isVisible());
    look(QStringLiteral("Folhas Manager"));
    grows(manager, QStringLiteral("Folhas Manager"));

    QTest::mouseClick(manager->findChild<QPushButton*>(QStringLiteral("BabreScaner")), Qt::LeftButton);
    // QPointer becomes null when the module is destroyed, which is what QTRY_VERIFY at the end of
    // reading waits for.
    QPointer<ReadingModule> module = w.findChild<ReadingModule*>();
    QVERIFY(module && module->isVisible());
    // The module is started by hand after the click that opened it, before any look at it.
    module->start();
    look(QStringLiteral("leitura"));
    grows(module, QStringLiteral("leitura"));
    // Images are listed by name, so the folder opens on the alphabetically first .jpg.
    const QStringList images =
        QDir(m_made.scans->path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    QVERIFY(module->openFolder(m_made.scans->path(), images.first()));
    QTest::mouseClick(module->findChild<QPushButton*>(QStringLiteral("b_processalote")), Qt::LeftButton);
    // All images show, read or held, with every column of the list in sight and readable; the
    // first held sheet is verified again, as the operator does to review it.
    auto* all = module->findChild<QPushButton*>(QStringLiteral("Btodas"));
    // A click toggles a checkable button, so after this Btodas is unchecked whatever state it
    // started in.
    if (all->isChecked())
        QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(module->imageModel()->rowCount(), kStudents);
    const MemTable& list = module->session().list()->table();
    int held = 0;
    // Scans the reading list from its first row and stops at the first row whose "ja" is not "s";
    // with rows marked s, s, n, s the index is 2.
    while (held < list.rowCount() && list.text(held, u"ja") == u"s")
        ++held;
    // Fails if every row is marked "s", since then there is no row to select and verify.
    QVERIFY(held < list.rowCount());
    module->selectRow(held);
    QTest::mouseClick(module->findChild<QPushButton*>(QStringLiteral("Bverifica")), Qt::LeftButton);
    look(QStringLiteral("leitura processada"));
    // Three checks run after processing: columns that do not fit the review grid, and cells with
    // too little contrast in both the image grid and the review grid.
    for (const QList<test::ClipFault>& faults :
         {test::columnsOutOfView(module->review()->grid()), test::lowContrastCells(module->imageGrid()),
          test::lowContrastCells(module->review()->grid())})
        if (!faults.isEmpty())
            m_faults << QStringLiteral("[leitura] ") + test::describe(faults);
    // The sheet under review is shown large enough to tell its marks: at least a third of the
    // module's height, with its proportions.
    const SheetPicture* picture = module->review()->picture();
    QVERIFY(picture->isVisible());
    QVERIFY(!picture->image().isNull());
    // Integer form of "at least a third": a module 900 pixels tall needs an image at least 300
    // pixels tall.
    QVERIFY2(picture->imageRect().height() * 3 >= module->height(),
             qPrintable(QStringLiteral("%1 of %2").arg(picture->imageRect().height()).arg(module->height())));
    QTest::mouseClick(module->findChild<QPushButton*>(QStringLiteral("Bfecha")), Qt::LeftButton);
    // Waits until the module is actually destroyed, so the manager is closed only after reading
    // has fully ended.
    QTRY_VERIFY(!module);
    QTest::mouseClick(manager->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);

    QTest::mouseClick(screen->correctionButton(), Qt::LeftButton);
    auto* correction = w.findChild<CorrectionScreen*>();
    QVERIFY(correction && correction->isVisible());
    look(QStringLiteral("correção"));
    grows(correction, QStringLiteral("correção"));
    // Correction is run and the screen is checked again, so results shown after the run are
    // covered too.
    QTest::mouseClick(correction->runButton(), Qt::LeftButton);
    look(QStringLiteral("correção feita"));

    // The path taken is printed even on success, so a short list shows where the walk stopped.
    qInfo().noquote() << "screens seen:" << m_seen.join(QStringLiteral(" | "));
    for (const QString& fault : std::as_const(m_faults))
        qWarning().noquote() << fault;
    // The test fails once, here, with the count of fault entries, after each one has been printed
    // above.
    QVERIFY2(m_faults.isEmpty(),
             qPrintable(QStringLiteral("%1 screens with texts that do not fit").arg(m_faults.size())));
}

int main(int argc, char** argv)
{
    // A QApplication is built by hand, not by QTEST_MAIN, because the test needs widgets and real
    // top-level windows.
    QApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screenfit.moc"
