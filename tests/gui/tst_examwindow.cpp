#include "core/batch/view/BatchView.h"
#include "core/config/Settings.h"
#include "core/correction/ResultTables.h"
#include "core/demo/DemoExam.h"
#include "core/memtable/MemTable.h"
#include "core/project/ProjectNames.h"
#include "core/reading/queue/ImageList.h"
#include "core/reading/session/ReadingSession.h"
#include "gui/batch/SheetManagerScreen.h"
#include "gui/correction/CorrectionScreen.h"
#include "gui/main/MainWindow.h"
#include "gui/notify/WidgetNotifier.h"
#include "gui/project/CatalogueModel.h"
#include "gui/project/CatalogueScreen.h"
#include "gui/project/ProjectScreen.h"
#include "gui/project/StudentResultGrid.h"
#include "gui/reading/ImageListModel.h"
#include "gui/reading/ProgressPanel.h"
#include "gui/reading/ReadingModule.h"
#include "gui/subjects/SubjectsScreen.h"
#include "support/DatabaseTestCase.h"
#include "support/ScannedExam.h"
#include "support/TestDatabase.h"
#include "support/gui/ClipCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace corvela;

namespace {

constexpr int kStudents = 6;
constexpr int kSheetA = 0;

QString stripText(MainWindow& w)
{
    return w.notifier().strip().panel()->text();
}

// The first seed from ours whose exam holds a sheet A for review and reads the others, one of
// them through a hard scan, so the road meets all three.
quint32 seedOfARoughExam()
{
    for (quint32 seed = 2026;; ++seed) {
        const demo::DemoExam exam = demo::makeDemoExam(QStringLiteral("Demo01"), kStudents, seed);
        int doubtful = 0;
        int hard = 0;
        for (const demo::DemoStudent& s : exam.students) {
            const demo::DemoAnswers& answers = s.sheets.at(kSheetA);
            doubtful += answers.doubtful ? 1 : 0;
            hard += !answers.doubtful && answers.degradation ? 1 : 0;
        }
        if (doubtful > 0 && hard > 0 && doubtful < kStudents)
            return seed;
    }
}

// Nothing on this road should stop on the program's modal message: one that shows is written down
// and dismissed, so the test goes on and fails with what it said instead of hanging.
class DialogWatch : public QObject
{
public:
    explicit DialogWatch(MessageDialog& dialog) : m_dialog(dialog)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_dialog.isVisible())
                return;
            m_seen << m_dialog.messageLabel()->text();
            QTest::keyClick(&m_dialog, Qt::Key_Escape);
        });
        m_timer.start(50);
    }
    const QStringList& seen() const { return m_seen; }
    void forget() { m_seen.clear(); }

private:
    MessageDialog& m_dialog;
    QTimer m_timer;
    QStringList m_seen;
};

// What the operator cannot read whole on the window as it is now, one line a text; empty when
// everything fits.
QString clippedOn(const QWidget& window)
{
    // What the operator sees is the window once its layouts have caught up with the last change.
    QCoreApplication::processEvents();
    return test::describe(test::clippedTexts(&window));
}

} // namespace

class TestExamWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void subjectsBeforeAnythingElse();
    void oneExamFromCatalogueToGrades();

private:
    void openExamProject(MainWindow& w, ProjectScreen*& opened);

    test::DatabaseTestCase m_db{QStringLiteral("ew_")};
    test::ScannedExam m_made;
    // Short names for what the window works on.
    const demo::DemoExam& m_exam = m_made.exam;
    const QString& m_projr = m_made.projr;
    const QStringList& m_pageStudents = m_made.pageStudents;
};

// The installation, the exam's project and its scanned sheets A are made outside the window: the
// window starts on a client that has them. The project has no booklets and its sheets are printed
// on a form with a booklet row, as a new user's first exam would be: nothing may be held for it.
void TestExamWindow::initTestCase()
{
    CORVELA_START_DATABASE(m_db, Server);
    const Status made = test::makeScannedExam(m_made, m_db, kStudents, seedOfARoughExam(), kSheetA,
                                              /*booklets=*/false);
    QVERIFY2(made, qPrintable(made.error()));
}

void TestExamWindow::cleanupTestCase()
{
    QDir::setCurrent(QDir::tempPath());
    QVERIFY(m_db.drop());
}

// The window shown, "conectar", "iniciar", "Projetos", the exam's row, "Abre".
void TestExamWindow::openExamProject(MainWindow& w, ProjectScreen*& opened)
{
    w.show();
    QTRY_VERIFY(w.started());
    QTest::mouseClick(w.conectarButton(), Qt::LeftButton);
    QCOMPARE(stripText(w), QStringLiteral("Verificado ok"));
    QTest::mouseClick(w.iniciarButton(), Qt::LeftButton);
    ProjectScreen* screen = w.projectScreen();
    QVERIFY(screen && screen->isVisible());

    QTest::mouseClick(screen->projectsButton(), Qt::LeftButton);
    CatalogueScreen* catalogue = screen->catalogueScreen();
    QVERIFY(catalogue->isVisible());
    const int row = catalogue->model()->indexOfProjr(m_projr);
    QVERIFY2(row >= 0, qPrintable(m_projr));
    QTableView* grid = catalogue->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(catalogue->model()->index(row, 0)).center());
    QVERIFY(catalogue->current());
    QCOMPARE(catalogue->current()->projr, m_projr);
    QTest::mouseClick(catalogue->abreButton(), Qt::LeftButton);
    QVERIFY(screen->openProject());
    QCOMPARE(screen->openProject()->projr, m_projr);
    QVERIFY(screen->actionsPanel()->isVisible());
    opened = screen;
}

// A new operator's first step on a project may well be "Matérias": the subject screen opens on
// its own, before the allocation screen that also works on the subjects was ever opened.
void TestExamWindow::subjectsBeforeAnythingElse()
{
    MainWindow w(*m_made.settings);
    DialogWatch dialogs(w.notifier().dialog());
    ProjectScreen* screen = nullptr;
    openExamProject(w, screen);
    QVERIFY(screen);
    // Opening the project from the list asks nothing an operator would not expect to answer.
    dialogs.forget();
    QVERIFY(!w.findChild<SubjectsScreen*>());

    QTest::mouseClick(screen->subjectsButton(), Qt::LeftButton);
    auto* subjects = w.findChild<SubjectsScreen*>();
    QVERIFY2(subjects && subjects->isVisible(), qPrintable(stripText(w)));
    // It fills the work area, and follows the window as it grows.
    QTRY_COMPARE(subjects->size(), w.projectHost()->size());
    w.resize(1300, 900);
    QTRY_COMPARE(subjects->size(), QSize(1300, 900 - NoticeStrip::kHeight));
    QVERIFY2(dialogs.seen().isEmpty(), qPrintable(dialogs.seen().join(QStringLiteral(" | "))));
}

// "conectar", "iniciar", the project opened from the catalogue, "Matérias", "3º Folhas", "ler folhas" on the
// folder of scans, the batch processed, and "4º Correção" with "Corrigir": the cards are the
// letters the students marked and the points are their right answers.
void TestExamWindow::oneExamFromCatalogueToGrades()
{
    // What the exam says the window must end with: the marks of every sheet A nothing holds, and
    // the points of each against the one key; sheet B was not read, so it adds nothing.
    QMap<QString, QString> cleanMarks;
    QMap<QString, int> points;
    QStringList heldFiles;
    const demo::DemoSheet& sheetA = m_exam.sheets.at(kSheetA);
    for (int page = 0; page < m_pageStudents.size(); ++page) {
        const auto student =
            std::find_if(m_exam.students.cbegin(), m_exam.students.cend(),
                         [&](const demo::DemoStudent& s) { return s.na == m_pageStudents.at(page); });
        QVERIFY(student != m_exam.students.cend());
        const demo::DemoAnswers& answers = student->sheets.at(kSheetA);
        if (answers.doubtful) {
            heldFiles << QStringLiteral("A_%1.jpg").arg(page + 1, 5, 10, QLatin1Char('0'));
            continue;
        }
        cleanMarks.insert(student->na, answers.marked);
        int right = 0;
        for (int p = 1; p <= answers.marked.size(); ++p)
            right += answers.marked.at(p - 1) == sheetA.rightAt(1, p) ? 1 : 0;
        points.insert(student->na, right);
    }
    QVERIFY(!heldFiles.isEmpty() && !cleanMarks.isEmpty());

    MainWindow w(*m_made.settings);
    DialogWatch dialogs(w.notifier().dialog());
    ProjectScreen* screen = nullptr;
    openExamProject(w, screen);
    QVERIFY(screen);
    const QString projectFolder = screen->openProject()->folder;
    // With no project open yet, "Projetos" warns that the open one is not in the list: an operator
    // answers it, and from here on nothing should ask.
    dialogs.forget();
    QVERIFY2(clippedOn(w).isEmpty(), qPrintable(clippedOn(w)));

    // A new user looks at "Matérias" first.
    QTest::mouseClick(screen->subjectsButton(), Qt::LeftButton);
    auto* subjects = w.findChild<SubjectsScreen*>();
    QVERIFY2(subjects && subjects->isVisible(), qPrintable(stripText(w)));
    QVERIFY2(clippedOn(w).isEmpty(), qPrintable(clippedOn(w)));
    QTest::mouseClick(subjects->closeButton(), Qt::LeftButton);
    QVERIFY(screen->isVisible());

    // "3º Folhas" opens on sheet A, with no card yet.
    QTest::mouseClick(screen->sheetManagerButton(), Qt::LeftButton);
    auto* manager = w.findChild<SheetManagerScreen*>();
    QVERIFY2(manager && manager->isVisible(), qPrintable(stripText(w)));
    const QString sheetColumn = project::sheetName(m_exam.name, 1);
    QCOMPARE(manager->findChild<QLabel*>(QStringLiteral("sheetName"))->text(), sheetColumn);
    QCOMPARE(manager->batchView().contaLote(), 0);
    QVERIFY2(clippedOn(w).isEmpty(), qPrintable(clippedOn(w)));

    // "ler folhas", the folder of scans, "processa lote".
    QTest::mouseClick(manager->findChild<QPushButton*>(QStringLiteral("BabreScaner")), Qt::LeftButton);
    QPointer<ReadingModule> module = w.findChild<ReadingModule*>();
    QVERIFY2(module && module->isVisible(), qPrintable(stripText(w)));
    // The module starts itself 300 ms after it opens; the test need not wait for it.
    module->start();
    const QStringList images =
        QDir(m_made.scans->path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    QCOMPARE(images.size(), kStudents);
    QVERIFY(module->openFolder(m_made.scans->path(), images.first()));
    QCOMPARE(module->imageModel()->rowCount(), kStudents);
    QTest::mouseClick(module->findChild<QPushButton*>(QStringLiteral("b_processalote")), Qt::LeftButton);
    QCOMPARE(module->progressPanel()->counterText(), QStringLiteral("%1/%1").arg(kStudents));
    const MemTable& list = module->session().list()->table();
    QStringList waiting;
    for (int r = 0; r < list.rowCount(); ++r)
        if (list.text(r, u"ja") != u"s")
            waiting << list.text(r, u"nome");
    waiting.sort();
    QCOMPARE(waiting, heldFiles);
    QVERIFY2(clippedOn(w).isEmpty(), qPrintable(clippedOn(w)));

    // Back in the sheet manager, which shows the cards the module saved.
    QTest::mouseClick(module->findChild<QPushButton*>(QStringLiteral("Bfecha")), Qt::LeftButton);
    QTRY_VERIFY(!module);
    QVERIFY(manager->isVisible());
    const batch::BatchView& cards = manager->batchView();
    QMap<QString, QString> read;
    for (int r = 0; r < cards.contaLote(); ++r)
        read.insert(cards.text(r, u"na"), cards.text(r, sheetColumn));
    QCOMPARE(read, cleanMarks);

    // "fechar", "4º Correção", "Corrigir".
    QTest::mouseClick(manager->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY(screen->isVisible());
    QTest::mouseClick(screen->correctionButton(), Qt::LeftButton);
    auto* correction = w.findChild<CorrectionScreen*>();
    QVERIFY2(correction && correction->isVisible(), qPrintable(stripText(w)));
    QTest::mouseClick(correction->runButton(), Qt::LeftButton);
    QVERIFY2(correction->runSecondCaption() == QStringLiteral("foi"), qPrintable(stripText(w)));
    QVERIFY2(clippedOn(w).isEmpty(), qPrintable(clippedOn(w)));
    QVERIFY2(dialogs.seen().isEmpty(), qPrintable(dialogs.seen().join(QStringLiteral(" | "))));

    QVERIFY(QFile::exists(projectFolder + m_projr + QStringLiteral("_resu.dat")));
    // Before the correction the project had no result to show.
    StudentResultGrid* results = screen->resultGrid();
    QVERIFY(!results->isVisible());
    QTest::mouseClick(correction->closeButton(), Qt::LeftButton);
    QVERIFY(screen->isVisible());
    const QString connection = QStringLiteral("ew_resu");
    QMap<QString, int> graded;
    {
        auto db = correction::openResultTables(connection, projectFolder, m_projr,
                                               {correction::ResultTable::Students});
        QVERIFY2(db, qPrintable(db.error()));
        QSqlQuery q(db.value());
        QVERIFY(q.exec(QStringLiteral("select na, ptos from ") +
                       correction::resultTableName(m_projr, correction::ResultTable::Students)));
        while (q.next()) {
            QVERIFY2(!graded.contains(q.value(0).toString()), qPrintable(q.value(0).toString()));
            graded.insert(q.value(0).toString(), q.value(1).toInt());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    QCOMPARE(graded, points);

    // Back on the project screen, the student table of the result, read only.
    QVERIFY(results->isVisible());
    QVERIFY2(clippedOn(w).isEmpty(), qPrintable(clippedOn(w)));
    QTableView* view = results->view();
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    const QAbstractItemModel* shown = view->model();
    QCOMPARE(shown->rowCount(), int(points.size()));
    QStringList titles;
    for (int c = 0; c < shown->columnCount(); ++c)
        titles << shown->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles.mid(0, 5), (QStringList{"Nome", "Número", "Série", "Turma", "Pontos"}));
    QCOMPARE(titles.last(), QStringLiteral("Classificação"));
    for (const demo::DemoSubject& subject : m_exam.subjects)
        QVERIFY2(titles.contains(subject.code), qPrintable(titles.join(u' ')));
    QMap<QString, int> listed;
    for (int r = 0; r < shown->rowCount(); ++r) {
        QVERIFY(!shown->index(r, 0).data().toString().isEmpty());
        listed.insert(shown->index(r, 1).data().toString(), shown->index(r, 4).data().toInt());
    }
    QCOMPARE(listed, points);
    // The screen opens on the names in order.
    for (int r = 1; r < shown->rowCount(); ++r)
        QVERIFY(QString::localeAwareCompare(shown->index(r - 1, 0).data().toString(),
                                            shown->index(r, 0).data().toString()) <= 0);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestExamWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_examwindow.moc"
