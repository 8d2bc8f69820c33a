/*
 * Tests the three places the reading module can take scans from: a folder browser over a thumbnail
 * model, a PDF page extractor, and a phone panel that lists and saves image blobs stored in a
 * FolhasImage table. Before each test, init drops the panel, gives a fresh temporary folder and
 * clears the recording notifier, so every check reads only the notices, questions and scripted
 * answers of that test. The phone tests build their world through phoneSetUp, which starts a
 * scratch database once, recreates the table with four rows, connects a DataModule, points the
 * sheet's folder setting at the temporary folder and builds the panel.
 */
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "gui/reading/sources/FolderBrowser.h"
#include "gui/reading/sources/PdfExtractorWindow.h"
#include "gui/reading/sources/PhonePanel.h"
#include "gui/reading/sources/ThumbnailModel.h"
#include "support/DatabaseTestCase.h"
#include "support/PdfFixture.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace corvela;
using namespace corvela::reading;
using Kind = RecordingNotifier::Kind;

namespace {

// Client code whose rows the panel lists; phoneSetUp also inserts a row for another client that
// must never show.
const QString kClient = QStringLiteral("12345");
// Sheet name; the setting "folder " + kSheet in the general section holds the panel's phone
// folder.
const QString kSheet = QStringLiteral("Prova_A");

// Writes a solid gray image of the given size so a thumbnail's shape can be checked against it; a
// failed save stops the run at once rather than letting later checks fail far from the cause.
void writeImage(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
}

// Blob content for one stored sheet: a fixed prefix plus the seed, so each row's bytes differ and
// an emitted blob can be matched back to the na it came from by comparing bytes and length.
QByteArray jpegBytes(int seed)
{
    return QByteArray("\xff\xd8\xff\xe0 folha ") + QByteArray::number(seed);
}

// Linear search by file name; returns -1 when the name is absent, which callers either assert
// against or pass to index(), giving an invalid index.
int rowOf(const ThumbnailModel& model, const QString& name)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.fileName(row) == name)
            return row;
    }
    return -1;
}

} // namespace

class TestImageSources : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void browserChoosesImagesOnly_data();
    void browserChoosesImagesOnly();
    void thumbnailsKeepTheirShape();
    void thumbnailsOfAnEarlierFolderAreDropped();

    void pdfPagesBecomeImages();
    void pdfClosingStops();
    void notAPdf();

    void phoneWithoutCommonDatabase();
    void phoneListsAndShows();
    void phoneSaveOne_data();
    void phoneSaveOne();
    void phoneDownloadFromCurrentRow();
    void phoneNewFolder_data();
    void phoneNewFolder();
    void phoneFolderTreeAndEscape();

private:
    // Connects the panel's module to a fresh FolhasImage table; false when there is no test server.
    bool phoneSetUp();
    void doubleClick(QAbstractItemView* view, const QModelIndex& index);
    QStringList remainingNas();

    // Replaced in each init, so every test starts in an empty folder and the previous one is
    // deleted.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Started lazily by phoneSetUp and kept across tests; tests that never call it run without a
    // server.
    test::DatabaseTestCase m_db;
    // A reference into m_db, valid because m_db is declared, and so constructed, before it.
    RecordingNotifier& m_notifier = m_db.notifier();
    std::unique_ptr<data::DataModule> m_module;
    std::unique_ptr<Settings> m_settings;
    // Holds references to *m_module and *m_settings; declared last, so it is destroyed before
    // them, and phoneSetUp resets it before replacing either.
    std::unique_ptr<PhonePanel> m_panel;
};

void TestImageSources::init()
{
    // The panel goes before m_dir is replaced, since its phone folder lies inside the temporary
    // folder being deleted.
    m_panel.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_notifier.clear();
}

void TestImageSources::doubleClick(QAbstractItemView* view, const QModelIndex& index)
{
    // Scrolling first keeps the item's rect inside the viewport; a click at an off-screen point
    // would hit nothing.
    view->scrollTo(index);
    const QPoint centre = view->visualRect(index).center();
    // The view takes a double click only on the item its press went to.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
}

// Extensions match without regard to case; only jpg, jpeg, png and bmp are taken, only the last
// extension counts ("f.jpg.txt" is refused), and a bare "jpg" with no dot is refused.
void TestImageSources::browserChoosesImagesOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("upper case jpg") << "A.JPG" << true;
    QTest::newRow("jpeg mixed case") << "c.Jpeg" << true;
    QTest::newRow("png") << "b.png" << true;
    QTest::newRow("bmp") << "e.BMP" << true;
    QTest::newRow("text") << "notas.txt" << false;
    QTest::newRow("gif") << "d.gif" << false;
    QTest::newRow("image name, text file") << "f.jpg.txt" << false;
    QTest::newRow("no extension") << "jpg" << false;
}

void TestImageSources::browserChoosesImagesOnly()
{
    QFETCH(QString, file);
    QFETCH(bool, accepted);

    // All eight files are written for every row, so the model must list them all and the tested
    // one is found among the others.
    const QStringList files{"A.JPG", "c.Jpeg", "b.png", "e.BMP", "notas.txt", "d.gif", "f.jpg.txt", "jpg"};
    for (const QString& name : files)
        QVERIFY(test::writeFile(m_dir->filePath(name), "x"));

    FolderBrowser browser(m_notifier);
    browser.resize(900, 600);
    browser.setFolder(m_dir->path());
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    QCOMPARE(browser.folder(), m_dir->path());

    auto* view = browser.findChild<QListView*>(QStringLiteral("miniaturas"));
    QVERIFY(view);
    const auto& model = *qobject_cast<ThumbnailModel*>(view->model());
    // The model lists non-image files too; refusing them is the browser's job on double click, not
    // the model's.
    QCOMPARE(model.rowCount(), files.size());
    const int row = rowOf(model, file);
    QVERIFY(row >= 0);

    QSignalSpy chosen(&browser, &FolderBrowser::fileChosen);
    doubleClick(view, model.index(row));
    // Taking a file emits fileChosen with folder and name and posts nothing; refusing one emits
    // nothing and posts exactly one short-lived error notice.
    if (accepted) {
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().at(0).toString(), m_dir->path());
        QCOMPARE(chosen.first().at(1).toString(), file);
        QVERIFY(m_notifier.entries().isEmpty());
    } else {
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(m_notifier.entries().size(), 1);
        const auto notice = m_notifier.lastAviso();
        QCOMPARE(notice.text, QStringLiteral("fila não válida"));
        QCOMPARE(notice.notice, Notice::Error);
        QCOMPARE(notice.span, Notice::Glance);
    }
}

void TestImageSources::thumbnailsKeepTheirShape()
{
    writeImage(m_dir->filePath("largo.jpg"), 400, 200);
    writeImage(m_dir->filePath("alto.png"), 100, 300);
    QVERIFY(test::writeFile(m_dir->filePath("notas.txt"), "x"));
    QVERIFY(test::writeFile(m_dir->filePath("quebrada.jpg"), "not an image"));

    ThumbnailModel model;
    model.setFolder(m_dir->path());
    QCOMPARE(model.rowCount(), 4);
    const QModelIndex wide = model.index(rowOf(model, "largo.jpg"));
    const QModelIndex tall = model.index(rowOf(model, "alto.png"));
    const QModelIndex text = model.index(rowOf(model, "notas.txt"));
    // Right after setFolder every row, including the text file and the broken jpg, carries an
    // icon; pixmaps arrive later.
    for (const QModelIndex& index : {wide, tall, text, model.index(rowOf(model, "quebrada.jpg"))})
        QCOMPARE(index.data(Qt::DecorationRole).typeId(), QMetaType::QIcon);

    // Thumbnails are made asynchronously, hence the waiting comparisons.
    QTRY_COMPARE(wide.data(Qt::DecorationRole).typeId(), QMetaType::QPixmap);
    QTRY_COMPARE(tall.data(Qt::DecorationRole).typeId(), QMetaType::QPixmap);
    // The longer side is scaled to 128 and the ratio kept: 400x200 gives 128x64.
    QCOMPARE(wide.data(Qt::DecorationRole).value<QPixmap>().size(), QSize(128, 64));
    const QSize tallSize = tall.data(Qt::DecorationRole).value<QPixmap>().size();
    QCOMPARE(tallSize.height(), 128);
    // 100x300 scaled to height 128 gives a width of 128/3, about 42.67, so either rounding is
    // accepted.
    QVERIFY2(tallSize.width() == 42 || tallSize.width() == 43, qPrintable(QString::number(tallSize.width())));
    QCOMPARE(text.data(Qt::DecorationRole).typeId(), QMetaType::QIcon);
    QCOMPARE(wide.data(Qt::DisplayRole).toString(), QStringLiteral("largo.jpg"));
}

// The two folders hold a file of the same name with opposite shapes: the first's 400x100 would
// give 128x32, the second's 100x400 gives 32x128, so the final size shows which folder's thumbnail
// landed.
void TestImageSources::thumbnailsOfAnEarlierFolderAreDropped()
{
    const QString first = m_dir->filePath("um");
    const QString second = m_dir->filePath("dois");
    QVERIFY(QDir().mkdir(first));
    QVERIFY(QDir().mkdir(second));
    writeImage(first + "/a.png", 400, 100);
    writeImage(second + "/a.png", 100, 400);

    ThumbnailModel model;
    model.setFolder(first);
    // Checked before any event loop runs, so the first folder's thumbnail work is still pending
    // when the folder changes.
    QCOMPARE(model.index(0).data(Qt::DecorationRole).typeId(), QMetaType::QIcon);
    model.setFolder(second);
    QTRY_COMPARE(model.index(0).data(Qt::DecorationRole).typeId(), QMetaType::QPixmap);
    const QSize size = model.index(0).data(Qt::DecorationRole).value<QPixmap>().size();
    QCOMPARE(size.height(), 128);
    QCOMPARE(size.width(), 32);
}

void TestImageSources::pdfPagesBecomeImages()
{
    const QString pdf = m_dir->filePath("lote 7.pdf");
    QVERIFY(test::writeSquaresPdf(pdf, 3));

    PdfExtractorWindow window(m_notifier);
    QCOMPARE(window.windowTitle(), QStringLiteral("Extrator de imagens PDF"));
    QSignalSpy extracted(&window, &PdfExtractorWindow::extracted);
    const auto result = window.extract(pdf);
    QVERIFY2(result, qPrintable(result.error()));

    // Pages are written beside the PDF as its stem plus "_pj" and the page number, with the space
    // in the name kept.
    const QString stem = m_dir->filePath("lote 7_pj");
    const QStringList files{stem + "1.jpg", stem + "2.jpg", stem + "3.jpg"};
    for (const QString& file : files) {
        QImage image;
        QVERIFY2(image.load(file, "JPG"), qPrintable(file));
    }
    QCOMPARE(QDir(m_dir->path()).entryList({"*.jpg"}).size(), 3);
    QCOMPARE(extracted.size(), 1);
    // The signal fires once, after all pages, with the full list in page order.
    QCOMPARE(extracted.first().first().toStringList(), files);
    QCOMPARE(window.findChild<QLabel*>("mensagem")->text(), QStringLiteral("pronto.3 Imagens extraidas "));
    const auto* bar = window.findChild<QProgressBar*>("progresso");
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->value(), 3);
}

void TestImageSources::pdfClosingStops()
{
    const QString pdf = m_dir->filePath("lote.pdf");
    QVERIFY(test::writeSquaresPdf(pdf, 3));

    PdfExtractorWindow window(m_notifier);
    window.show();
    // Delivered while the first page is announced, as an operator's close would be.
    QTimer::singleShot(0, &window, &QWidget::close);
    const auto result = window.extract(pdf);
    QVERIFY2(result, qPrintable(result.error()));
    // A close during extraction is not an error: the result says stopped and lists only the page
    // already written.
    QVERIFY(result.value().stopped);
    QCOMPARE(result.value().files, QStringList{m_dir->filePath("lote_pj1.jpg")});
    QVERIFY(!QFile::exists(m_dir->filePath("lote_pj2.jpg")));
}

void TestImageSources::notAPdf()
{
    const QString fake = m_dir->filePath("falso.pdf");
    QVERIFY(test::writeFile(fake, "isto não é um pdf"));

    PdfExtractorWindow window(m_notifier);
    QSignalSpy extracted(&window, &PdfExtractorWindow::extracted);
    // A file that is not a PDF fails, emits nothing, writes no image, posts an error notice and
    // leaves the open button usable for another try.
    QVERIFY(!window.extract(fake));
    QCOMPARE(extracted.size(), 0);
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    QVERIFY(QDir(m_dir->path()).entryList({"*.jpg"}).isEmpty());
    QVERIFY(window.findChild<QPushButton*>("abrePdf")->isEnabled());
}

bool TestImageSources::phoneSetUp()
{
    // tryStart is called only while the database is not started, so one scratch database serves
    // every phone test.
    if (!m_db.started() && !m_db.tryStart(test::DatabaseTestCase::Stage::Scratch))
        return false;
    // Dropped and recreated on each call, so rows deleted by an earlier test are back.
    m_db.run(QStringLiteral("DROP TABLE IF EXISTS FolhasImage"));
    m_db.run(QStringLiteral("CREATE TABLE FolhasImage (cod VARCHAR(40), ano INT, prova VARCHAR(40), "
                            "na INT, nfa INT, massa LONGBLOB)"));
    data::ConnectionSettings settings;
    settings.cipherKey = QString::fromLatin1(test::DatabaseTestCase::kCipherKey);
    m_panel.reset();
    m_module = std::make_unique<data::DataModule>(settings, m_notifier);
    m_module->connections().setPollInterval(std::chrono::milliseconds(10));
    // Lines 6-9 of the main block name the common database; here it is the scratch one.
    if (!m_module->setMainText(m_db.blockText() + QStringLiteral("\r\n\r\n") + m_db.blockText()) ||
        !m_module->conectaKelum(true))
        qFatal("scratch database did not connect");
    // Three rows for kClient with na 17, 18 and 19, and one for another client sharing na 17,
    // which the panel must leave out.
    const QVariantList rows[] = {{kClient, 2024, "P1", 17, 1, jpegBytes(17)},
                                 {kClient, 2024, "P1", 18, 1, jpegBytes(18)},
                                 {kClient, 2024, "P1", 19, 1, jpegBytes(19)},
                                 {"99999", 2024, "P1", 17, 1, jpegBytes(99)}};
    for (const QVariantList& row : rows) {
        if (!m_module->exec(data::Role::Main,
                            "insert into FolhasImage (cod,ano,prova,na,nfa,massa) values (?,?,?,?,?,?)", row))
            qFatal("insert failed");
    }
    // The ini file is removed so no setting from an earlier test survives; then only the folder
    // setting is written.
    QFile::remove(m_dir->filePath("corvela.ini"));
    m_settings = std::make_unique<Settings>(m_dir->filePath("corvela.ini"));
    m_settings->setText(Settings::general(), "folder " + kSheet, m_dir->path());
    m_panel = std::make_unique<PhonePanel>(*m_module, *m_settings, m_notifier);
    m_panel->setClient(kClient);
    m_panel->setSheet(kSheet);
    m_panel->resize(900, 500);
    // Notices from the set-up itself are cleared so tests count only their own.
    m_notifier.clear();
    return true;
}

QStringList TestImageSources::remainingNas()
{
    // Reads back which of kClient's rows are still stored, in na order; a failed query yields an
    // empty list.
    auto q =
        m_module->exec(data::Role::Main, "select na from FolhasImage where cod=? order by na", {kClient});
    QStringList nas;
    while (q && q.value().next())
        nas.append(q.value().value(0).toString());
    return nas;
}

void TestImageSources::phoneWithoutCommonDatabase()
{
    data::ConnectionSettings settings;
    settings.cipherKey = QStringLiteral("chave");
    data::DataModule module(settings, m_notifier);
    Settings ini(m_dir->filePath("corvela.ini"));
    PhonePanel panel(module, ini, m_notifier);
    panel.setClient(kClient);

    // This module was never given the main block, so opening cannot reach the common database and
    // the panel stays closed with a lasting error notice.
    panel.toggle();
    QVERIFY(!panel.isOpen());
    QVERIFY(!panel.isVisible());
    const auto notice = m_notifier.lastAviso();
    QCOMPARE(notice.text, QStringLiteral("não conecta Cliente"));
    QCOMPARE(notice.notice, Notice::Error);
    QCOMPARE(notice.span, Notice::Stay);
}

void TestImageSources::phoneListsAndShows()
{
    CORVELA_REQUIRE_DATABASE(phoneSetUp());

    m_panel->toggle();
    QVERIFY(m_panel->isOpen());
    QVERIFY(m_module->connections().isOpen(data::Role::Common));
    QCOMPARE(m_panel->phoneFolder(), m_dir->path());
    // Opening also makes the phone folder the current directory; the comparison uses the canonical
    // path since currentPath and the temporary path may differ in form.
    QCOMPARE(QDir::currentPath(), QDir(m_dir->path()).canonicalPath());
    auto* grid = m_panel->findChild<QTableWidget*>("folhas");
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->item(0, 0)->text(), kClient);
    // Column 5 shows the blob's byte count.
    QCOMPARE(grid->item(0, 5)->text(), QString::number(jpegBytes(17).size()));

    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    // The grid's order is not assumed: whichever of rows 1 and 2 is used, the emitted bytes are
    // checked against that row's own na.
    const int row = grid->item(1, 3)->text() == "18" ? 1 : 2;
    QSignalSpy chosen(m_panel.get(), &PhonePanel::imageChosen);
    doubleClick(grid, grid->model()->index(row, 0));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toByteArray(), jpegBytes(grid->item(row, 3)->text().toInt()));

    QSignalSpy tested(m_panel.get(), &PhonePanel::testRequested);
    grid->setCurrentCell(0, 0);
    // The test button emits testRequested with the current row's blob, without saving anything.
    m_panel->findChild<QPushButton*>("teste")->click();
    QCOMPARE(tested.size(), 1);
    QCOMPARE(tested.first().first().toByteArray(), jpegBytes(grid->item(0, 3)->text().toInt()));

    // Closing clears the grid and closes the common connection that opening made.
    m_panel->toggle();
    QVERIFY(!m_panel->isOpen());
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!m_module->connections().isOpen(data::Role::Common));
}

void TestImageSources::phoneSaveOne_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("written");

    // The default mode saves and deletes the stored row; the keep mode saves and leaves it; an
    // unconfirmed question writes and deletes nothing.
    QTest::newRow("baixar e apagar") << false << true << QStringList{"17", "19"} << true;
    QTest::newRow("manter na núvem") << true << true << QStringList{"17", "18", "19"} << true;
    QTest::newRow("not confirmed") << false << false << QStringList{"17", "18", "19"} << false;
}

void TestImageSources::phoneSaveOne()
{
    QFETCH(bool, keep);
    QFETCH(bool, confirm);
    QFETCH(QStringList, left);
    QFETCH(bool, written);

    CORVELA_REQUIRE_DATABASE(phoneSetUp());
    QVERIFY(m_panel->open());
    auto* modeButton = m_panel->findChild<QPushButton*>("Bmanter");
    QCOMPARE(modeButton->text(), QStringLiteral("baixar e apagar"));
    if (keep)
        modeButton->click();
    QCOMPARE(modeButton->text(),
             keep ? QStringLiteral("manter na núvem") : QStringLiteral("baixar e apagar"));
    // Reading a fresh Settings from the same path shows the mode was written to the file, not only
    // held in memory.
    QCOMPARE(Settings(m_settings->path()).flag(Settings::config(), "manter"), keep);

    auto* grid = m_panel->findChild<QTableWidget*>("folhas");
    int row = 0;
    // Finds the row of na 18 wherever the listing puts it.
    while (grid->item(row, 3)->text() != "18")
        ++row;
    grid->setCurrentCell(row, 0);
    m_notifier.scriptAnswers({confirm});
    m_panel->findChild<QPushButton*>("salva1")->click();

    const auto questions = m_notifier.entries(Kind::Pergunta);
    QCOMPARE(questions.size(), 1);
    // The file name joins client, exam, year, nfa and na; the same name plus ".jpg" is written to
    // the phone folder.
    QCOMPARE(questions.first().text, QStringLiteral("Salvar imagem: 12345_P1_2024_nfa1_na18"));
    const QString file = m_dir->filePath("12345_P1_2024_nfa1_na18.jpg");
    QCOMPARE(QFile::exists(file), written);
    QCOMPARE(QDir(m_dir->path()).entryList({"*.jpg"}).size(), written ? 1 : 0);
    QCOMPARE(remainingNas(), left);
    QCOMPARE(grid->rowCount(), left.size());
}

void TestImageSources::phoneDownloadFromCurrentRow()
{
    CORVELA_REQUIRE_DATABASE(phoneSetUp());
    // An empty folder setting makes the panel fall back to the current directory, set on the next
    // line before opening.
    m_settings->setText(Settings::general(), "folder " + kSheet, QString());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QVERIFY(m_panel->open());
    QCOMPARE(m_panel->phoneFolder(), QDir::currentPath());

    auto* grid = m_panel->findChild<QTableWidget*>("folhas");
    const QString firstNa = grid->item(0, 3)->text();
    QStringList below;
    for (int row = 1; row < grid->rowCount(); ++row)
        below.append(grid->item(row, 3)->text());
    grid->setCurrentCell(1, 0);
    m_notifier.scriptAnswers({true});
    // Download asks once and saves every row from the current one down, so with row 1 current the
    // first row stays stored and listed.
    m_panel->download();

    QCOMPARE(m_notifier.entries(Kind::Pergunta).first().text,
             QStringLiteral("realizar download de folhas do app?"));
    QStringList written = QDir(m_dir->path()).entryList({"*.jpg"});
    QStringList expected;
    for (const QString& na : below)
        expected.append("12345_P1_2024_nfa1_na" + na + ".jpg");
    expected.sort();
    QCOMPARE(written, expected);
    QCOMPARE(remainingNas(), QStringList{firstNa});
    QCOMPARE(grid->rowCount(), 1);
    // After a download the folder actually used is written back to the setting.
    QCOMPARE(Settings(m_settings->path()).text(Settings::general(), "folder " + kSheet), QDir::currentPath());
}

void TestImageSources::phoneNewFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");

    // A plain name is made after a question; a name with a slash or ".." is refused without
    // asking; an existing folder is asked about and then refused.
    QTest::newRow("new folder") << "fotos 2" << true;
    QTest::newRow("path") << "a/b" << false;
    QTest::newRow("climbing") << ".." << false;
    QTest::newRow("already there") << "existe" << false;
}

void TestImageSources::phoneNewFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, made);

    CORVELA_REQUIRE_DATABASE(phoneSetUp());
    QVERIFY(QDir(m_dir->path()).mkdir("existe"));
    QVERIFY(m_panel->open());
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));

    auto* input = m_panel->findChild<QLineEdit*>("nomeFolder");
    QVERIFY(!input->isVisible());
    m_panel->findChild<QToolButton*>("novoFolder")->click();
    QVERIFY(input->isVisible());
    input->setText(name);
    const QString path = m_dir->path() + "/" + name;
    // Only names that pass the shape check reach the question, so an answer is scripted only for
    // them.
    const bool asked = name == "fotos 2" || name == "existe";
    if (asked)
        m_notifier.scriptAnswers({true});
    QTest::keyClick(input, Qt::Key_Return);

    const auto questions = m_notifier.entries(Kind::Pergunta);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(questions.first().text, "criar:" + path);
    const auto dialogs = m_notifier.entries(Kind::AvisoModal);
    if (made) {
        QVERIFY(dialogs.isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(m_panel->phoneFolder(), path);
        QVERIFY(!input->isVisible());
        QCOMPARE(Settings(m_settings->path()).text(Settings::general(), "folder " + kSheet), path);
    } else {
        QCOMPARE(dialogs.size(), 1);
        // The refusal text is the path followed directly by the message, with no separator, and
        // the phone folder stays where it was.
        QCOMPARE(dialogs.first().text, path + "folder não válido");
        QCOMPARE(dialogs.first().caption, QStringLiteral("atenção"));
        QCOMPARE(m_panel->phoneFolder(), m_dir->path());
    }
}

void TestImageSources::phoneFolderTreeAndEscape()
{
    CORVELA_REQUIRE_DATABASE(phoneSetUp());
    const QString other = m_dir->filePath("outra");
    QVERIFY(QDir().mkdir(other));
    QVERIFY(m_panel->open());
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));

    auto* input = m_panel->findChild<QLineEdit*>("nomeFolder");
    m_panel->findChild<QToolButton*>("novoFolder")->click();
    QVERIFY(input->isVisible());
    // Escape hides the name box without asking or posting anything.
    QTest::keyClick(input, Qt::Key_Escape);
    QVERIFY(!input->isVisible());
    QVERIFY(m_notifier.entries().isEmpty());

    auto* tree = m_panel->findChild<QTreeView*>("pastaCelular");
    auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
    const QModelIndex index = folders->index(other);
    QVERIFY(index.isValid());
    tree->scrollTo(index);
    // A single click on a folder in the tree is enough to make it the phone folder and store it in
    // the setting.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    QCOMPARE(m_panel->phoneFolder(), other);
    QCOMPARE(Settings(m_settings->path()).text(Settings::general(), "folder " + kSheet), other);
}

QTEST_MAIN(TestImageSources)
#include "tst_imagesources.moc"
