/*
 * Tests the per-folder image list: scanning a folder for image files, saving the list as a table
 * file next to them, reopening it with its marks kept, reconciling with vanished files, filtering,
 * saving status letters, renaming a file after a student and moving a thrown-away sheet into the
 * trash folder. Every test builds its own subfolder of one temporary directory, and each file
 * written there holds its own name as content. After a rename or a move, reading the file
 * therefore shows which original it was. The helper reopened() mirrors how the module builds the
 * list when it opens a folder.
 */
#include "core/memtable/MemTableImage.h"
#include "core/reading/identify/Identification.h"
#include "core/reading/queue/ImageFiles.h"
#include "core/reading/queue/ImageList.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::reading;

using corvela::test::readFile;
using corvela::test::writeFile;

namespace {

// Sheet name shared by every test; the list file is the folder path plus this name plus ".ima",
// and the trash and copies folders are named after it too.
const QString kSheet = QStringLiteral("Prova1");

// Collects the "nome" column in row order, so a test can check both which files are listed and in
// what order.
QStringList names(const ImageList& list)
{
    QStringList all;
    for (int row = 0; row < list.table().rowCount(); ++row)
        all.append(list.table().text(row, u"nome"));
    return all;
}

// A fresh list of the folder, built the way the module does when it opens.
ImageList reopened(const QString& folder)
{
    ImageList list(folder, kSheet);
    // getFilenames both scans and saves; its problems are only logged here so the caller still
    // gets the list, while tests that check the build result call getFilenames themselves.
    const ListBuild build = list.getFilenames();
    if (!build.unreadable.isEmpty() || !build.saved)
        qWarning() << build.unreadable << build.saved.error();
    return list;
}

} // namespace

class TestImageList : public QObject
{
    Q_OBJECT

private slots:
    void scanListsImagesInPatternOrder();
    void reopeningKeepsMarksAndAppendsNewFiles();
    void vanishedFileStaysUntilReconcile();
    void clearEmptiesTheListFile();
    void unreadableListFileStartsEmpty();
    void filter_data();
    void filter();
    void statusLettersAreSaved();
    void transfereImageNames_data();
    void transfereImageNames();
    void transfereImageKeepsBothImagesOfOneStudent();
    void transfereImageOfAnAlreadyNamedFile();
    void discardMovesIntoTheTrash();
    void discardOfAFileGoneOrThrownAway();
    void copiesAndTrashFolders();
    void rowsOutsideTheListAreRefused();

private:
    // One temporary directory for the whole test object; tests stay apart only because each passes
    // a different subfolder name to folder().
    QTemporaryDir m_dir;
    QString folder(const QString& name, const QStringList& files);
};

QString TestImageList::folder(const QString& name, const QStringList& files)
{
    // The returned path ends in '/', which the tests rely on when they append file names or kSheet
    // to it.
    const QString path = m_dir.path() + u'/' + name + u'/';
    QDir().mkpath(path);
    for (const QString& file : files)
        writeFile(path + file, file.toUtf8());
    return path;
}

void TestImageList::scanListsImagesInPatternOrder()
{
    const QString path = folder("scan", {"z.png", "a.jpg", "b.JPEG", "notes.txt", "c.Bmp", "d.jpg.txt"});
    ImageList list(path, kSheet);
    const ListBuild build = list.getFilenames();
    QVERIFY(build.unreadable.isEmpty());
    QVERIFY(build.saved);

    // Only image extensions count, matched case-insensitively ("notes.txt" and "d.jpg.txt" are
    // left out), and the order follows the extension patterns rather than the names: z.png comes
    // after b.JPEG and before c.Bmp.
    QCOMPARE(names(list), (QStringList{"a.jpg", "b.JPEG", "z.png", "c.Bmp"}));
    for (int row = 0; row < list.table().rowCount(); ++row) {
        // Every newly listed row starts unprocessed ("n"), with modelo 0 and gira -1.
        QCOMPARE(list.table().text(row, u"ja"), QStringLiteral("n"));
        QCOMPARE(list.table().value(row, u"modelo"), QVariant(0));
        QCOMPARE(list.table().value(row, u"gira"), QVariant(-1));
    }
    QCOMPARE(list.listFile(), path + kSheet + ".ima");
    const auto stored = memtable_image::read(readFile(list.listFile()));
    QVERIFY(stored);
    // The saved file reads back equal to the in-memory table and carries exactly the fields
    // ImageList declares.
    QCOMPARE(stored.value(), list.table());
    QCOMPARE(stored.value().fields(), ImageList::fields());
}

void TestImageList::reopeningKeepsMarksAndAppendsNewFiles()
{
    const QString path = folder("reopen", {"a.jpg", "b.JPEG", "c.png"});
    ImageList first = reopened(path);
    // Only row 1 is marked processed, and the change reaches disk only through this explicit save.
    first.table().setValue(1, u"ja", QStringLiteral("s"));
    QVERIFY(first.save());

    writeFile(path + "d.jpg", "d");
    // Without its trailing slash the path must still give the same list file, so the saved marks
    // are found again.
    const ImageList second = reopened(path.chopped(1)); // the missing "/" is added
    // The mark stays on its own row, and a file added since the last save is appended at the end
    // rather than sorted in.
    QCOMPARE(names(second), (QStringList{"a.jpg", "b.JPEG", "c.png", "d.jpg"}));
    QCOMPARE(second.table().text(0, u"ja"), QStringLiteral("n"));
    QCOMPARE(second.table().text(1, u"ja"), QStringLiteral("s"));
    QCOMPARE(second.table().text(3, u"ja"), QStringLiteral("n"));
}

void TestImageList::vanishedFileStaysUntilReconcile()
{
    const QString path = folder("vanish", {"a.jpg", "b.jpg", "c.jpg"});
    // Writes the first list file, holding a, b and c.
    reopened(path);
    QVERIFY(QFile::remove(path + "b.jpg"));
    writeFile(path + "e.png", "e");

    ImageList list = reopened(path);
    // A plain reopen only appends: b.jpg stays listed though it is gone from disk.
    QCOMPARE(names(list), (QStringList{"a.jpg", "b.jpg", "c.jpg", "e.png"}));

    writeFile(path + "f.bmp", "f");
    // reconcile drops rows whose files are missing, appends new files and saves, so a later reopen
    // lists the same names.
    const ListBuild build = list.reconcile();
    QVERIFY(build.saved);
    QCOMPARE(names(list), (QStringList{"a.jpg", "c.jpg", "e.png", "f.bmp"}));
    QCOMPARE(names(reopened(path)), names(list));
}

void TestImageList::clearEmptiesTheListFile()
{
    const QString path = folder("clear", {"a.jpg", "b.jpg"});
    ImageList list = reopened(path);
    list.table().setValue(0, u"ja", QStringLiteral("s"));
    // clear empties the table and writes the empty table to disk, so the mark set just before is
    // lost.
    QVERIFY(list.clear());
    QCOMPARE(list.table().rowCount(), 0);

    const auto stored = memtable_image::read(readFile(list.listFile()));
    QVERIFY(stored);
    QCOMPARE(stored.value().rowCount(), 0);

    const ImageList again = reopened(path);
    // With an empty list file, the next scan lists both files again as unprocessed.
    QCOMPARE(again.table().rowCount(), 2);
    QCOMPARE(again.table().text(0, u"ja"), QStringLiteral("n"));
}

void TestImageList::unreadableListFileStartsEmpty()
{
    const QString path = folder("unreadable", {"a.jpg"});
    // A list file that is not a table: getFilenames reports its path as unreadable, starts from an
    // empty list, rescans and overwrites it with a readable table.
    QVERIFY(writeFile(path + kSheet + ".ima", "not a table"));
    ImageList list(path, kSheet);
    const ListBuild build = list.getFilenames();
    QVERIFY(build.unreadable.contains(list.listFile()));
    QVERIFY(build.saved);
    QCOMPARE(names(list), QStringList{"a.jpg"});
    QVERIFY(memtable_image::read(readFile(list.listFile())));
}

void TestImageList::filter_data()
{
    // Each row gives the filter mode, the current row before filtering, the expected caption, the
    // visible rows, the current row after filtering and the count text.
    QTest::addColumn<bool>("onlyUnprocessed");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<int>("newCurrent");
    QTest::addColumn<QString>("count");

    // Rows 0 and 2 are saved as cards.
    QTest::newRow("unprocessed, current hidden")
        << true << 0 << "não processadas" << QList<int>{1, 3} << 1 << "2 imagens";
    QTest::newRow("unprocessed, current visible")
        << true << 3 << "não processadas" << QList<int>{1, 3} << 3 << "2 imagens";
    QTest::newRow("all") << false << 2 << "mostra todas" << QList<int>{0, 1, 2, 3} << 2 << "4 imagens";
}

void TestImageList::filter()
{
    QFETCH(bool, onlyUnprocessed);
    QFETCH(int, current);
    QFETCH(QString, caption);
    QFETCH(QList<int>, visible);
    QFETCH(int, newCurrent);
    QFETCH(QString, count);

    ImageList list = reopened(folder("filter", {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    // The marks live only in the in-memory table; the filter reads that table and needs no save.
    list.table().setValue(0, u"ja", QStringLiteral("s"));
    list.table().setValue(2, u"ja", QStringLiteral("s"));
    list.setOnlyUnprocessed(onlyUnprocessed);
    QCOMPARE(list.filterCaption(), caption);
    QCOMPARE(list.visibleRows(), visible);
    QCOMPARE(list.currentAfterFilter(current), newCurrent);
    QCOMPARE(list.countText(), count);
}

void TestImageList::statusLettersAreSaved()
{
    const QString path = folder("status", {"a.jpg", "b.jpg"});
    ImageList list = reopened(path);
    StatusLetters letters;
    letters.ok = "E";
    letters.okn = "k";
    letters.okc = "C";
    letters.okr = "R";
    letters.oko = "-";
    letters.numero = "Ana_123";
    // setStatus writes every letter plus numero into row 1 and saves; the reopen below proves the
    // save.
    QVERIFY(list.setStatus(1, letters));

    const ImageList again = reopened(path);
    QCOMPARE(again.table().text(1, u"ok"), QStringLiteral("E"));
    QCOMPARE(again.table().text(1, u"okn"), QStringLiteral("k"));
    QCOMPARE(again.table().text(1, u"okc"), QStringLiteral("C"));
    QCOMPARE(again.table().text(1, u"okr"), QStringLiteral("R"));
    QCOMPARE(again.table().text(1, u"oko"), QStringLiteral("-"));
    QCOMPARE(again.table().text(1, u"numero"), QStringLiteral("Ana_123"));
    // An untouched row keeps its status fields null, not empty strings.
    QVERIFY(again.table().isNull(0, again.table().fieldIndex(u"ok")));
}

// The new name is student and number joined by '_', with spaces, dots and slashes turned into '_'
// and accents folded; the extension is kept as found. "ab" and "1" give "ab_1", only four
// characters, so the file keeps its old name, while "abc_1" has five and is used.
void TestImageList::transfereImageNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "a.jpg"
                           << "ANA SOUZA"
                           << "123"
                           << "ANA_SOUZA_123.jpg";
    QTest::newRow("extension kept as found") << "b.JPEG"
                                             << "Ana"
                                             << "7"
                                             << "Ana_7.JPEG";
    QTest::newRow("accents folded") << "c.png"
                                    << "José Conceição"
                                    << "5"
                                    << "Jose_Conceicao_5.png";
    QTest::newRow("no way out of the folder") << "d.jpg"
                                              << "../../etc/x"
                                              << "1/2"
                                              << "______etc_x_1_2.jpg";
    QTest::newRow("four characters keep the old name") << "scan"
                                                       << "ab"
                                                       << "1"
                                                       << "scan";
    QTest::newRow("five characters rename") << "scan"
                                            << "abc"
                                            << "1"
                                            << "abc_1";
}

void TestImageList::transfereImageNames()
{
    QFETCH(QString, file);
    QFETCH(QString, student);
    QFETCH(QString, number);
    QFETCH(QString, expected);

    // The data tag in the folder name gives each row its own folder, so no row sees another row's
    // files.
    const QString path = folder(QStringLiteral("transfer_") + QTest::currentDataTag(), {file});
    ImageList list(path, kSheet);
    // The row is added by hand instead of by a scan, and nothing is saved before the transfer.
    const int row = list.table().appendRow();
    list.table().setValue(row, u"nome", file);
    list.table().setValue(row, u"ja", QStringLiteral("n"));

    const Result<QString> moved = transfereImage(list, row, student, number);
    QVERIFY2(moved, qPrintable(moved.error()));
    QCOMPARE(moved.value(), expected);
    QCOMPARE(readFile(path + expected), file.toUtf8());
    // The old file remains only when the name did not change.
    QCOMPARE(QFileInfo::exists(path + file), file == expected);

    // Reopening shows the transfer saved the list: a single row under the new name, marked
    // processed.
    const ImageList again = reopened(path);
    QCOMPARE(again.rowOf(expected), 0);
    QCOMPARE(again.table().text(0, u"ja"), QStringLiteral("s"));
    QCOMPARE(again.table().text(0, u"numero"), path);
    QCOMPARE(again.table().rowCount(), 1);
}

void TestImageList::transfereImageKeepsBothImagesOfOneStudent()
{
    const QString path = folder("clash", {"a.jpg", "b.jpg", "c.jpg"});
    ImageList list = reopened(path);
    QCOMPARE(transfereImage(list, 0, "Ana", "123").value(), QStringLiteral("Ana_123.jpg"));
    // A second image of the same student gets " (2)" before the extension and a third gets " (3)";
    // the contents show that none overwrote another.
    QCOMPARE(transfereImage(list, 1, "Ana", "123").value(), QStringLiteral("Ana_123 (2).jpg"));
    QCOMPARE(transfereImage(list, 2, "Ana", "123").value(), QStringLiteral("Ana_123 (3).jpg"));
    QCOMPARE(readFile(path + "Ana_123.jpg"), QByteArray("a.jpg"));
    QCOMPARE(readFile(path + "Ana_123 (2).jpg"), QByteArray("b.jpg"));
    QCOMPARE(readFile(path + "Ana_123 (3).jpg"), QByteArray("c.jpg"));
}

void TestImageList::transfereImageOfAnAlreadyNamedFile()
{
    const QString path = folder("renamed", {"Ana_123.jpg"});
    ImageList list = reopened(path);
    // A file already under the target name is left as is, with no " (2)" copy made.
    const Result<QString> moved = transfereImage(list, 0, "Ana", "123");
    QVERIFY(moved);
    QCOMPARE(moved.value(), QStringLiteral("Ana_123.jpg"));
    QCOMPARE(QDir(path).entryList(QDir::Files), (QStringList{"Ana_123.jpg", kSheet + ".ima"}));
}

// A held sheet thrown away goes into the trash under its own name, next to an earlier image of
// that name; the folder's own name is then free for the next scan.
void TestImageList::discardMovesIntoTheTrash()
{
    const QString path = folder("discard", {"a.jpg", "scan 7.png"});
    // The trash already holds a "scan 7.png", so the discarded file must take the next free name.
    QVERIFY(QDir().mkpath(trashFolder(path, kSheet)));
    QVERIFY(writeFile(trashFolder(path, kSheet) + "scan 7.png", "thrown away yesterday"));
    ImageList list = reopened(path);
    const int row = list.rowOf("scan 7.png");
    // Although numero is set, discarding moves the file under its own name and never renames it to
    // the student's name.
    list.table().setValue(row, u"numero", QStringLiteral("Ana_123"));

    const Result<QString> discarded = discardImage(list, row, kSheet);
    QVERIFY2(discarded, qPrintable(discarded.error()));
    // The result is the path relative to the folder, and it becomes the row's new "nome", as the
    // reopen below shows.
    QCOMPARE(discarded.value(), QStringLiteral("Prova1_Trash/scan 7 (2).png"));
    QCOMPARE(readFile(trashFolder(path, kSheet) + "scan 7 (2).png"), QByteArray("scan 7.png"));
    QCOMPARE(readFile(trashFolder(path, kSheet) + "scan 7.png"), QByteArray("thrown away yesterday"));
    QVERIFY(!QFileInfo::exists(path + "scan 7.png"));
    QVERIFY(!QFileInfo::exists(path + "Ana_123.jpg"));
    QCOMPARE(QDir(path).entryList({"*.jpg", "*.png"}, QDir::Files), QStringList{"a.jpg"});

    QVERIFY(writeFile(path + "scan 7.png", "the next scan"));
    ImageList again = reopened(path);
    // The discarded row keeps its place and stays processed, while the new file under the freed
    // name is appended unprocessed.
    QCOMPARE(names(again), (QStringList{"a.jpg", "Prova1_Trash/scan 7 (2).png", "scan 7.png"}));
    QCOMPARE(again.table().text(1, u"ja"), QStringLiteral("s"));
    QCOMPARE(again.table().text(2, u"ja"), QStringLiteral("n"));
    // The thrown-away row follows its file, so reconciling keeps it.
    QVERIFY(again.reconcile().saved);
    QCOMPARE(again.table().rowCount(), 3);
}

void TestImageList::discardOfAFileGoneOrThrownAway()
{
    const QString path = folder("discard_twice", {"a.jpg", "b.jpg"});
    ImageList list = reopened(path);
    // Discarding a row already in the trash returns the same trash path and moves nothing.
    QCOMPARE(discardImage(list, 0, kSheet).value(), QStringLiteral("Prova1_Trash/a.jpg"));
    // Thrown away again from the "mostra todas" list: it stays where it is.
    QCOMPARE(discardImage(list, 0, kSheet).value(), QStringLiteral("Prova1_Trash/a.jpg"));
    QCOMPARE(QDir(trashFolder(path, kSheet)).entryList(QDir::Files), QStringList{"a.jpg"});

    QVERIFY(QFile::remove(path + "b.jpg"));
    // When the file is gone, the error names it and the row is left unprocessed and unrenamed.
    const Result<QString> gone = discardImage(list, 1, kSheet);
    QVERIFY(!gone);
    QVERIFY2(gone.error().contains("b.jpg"), qPrintable(gone.error()));
    QCOMPARE(list.table().text(1, u"ja"), QStringLiteral("n"));
    QCOMPARE(list.table().text(1, u"nome"), QStringLiteral("b.jpg"));
}

void TestImageList::copiesAndTrashFolders()
{
    const QString path = folder("copies", {});
    QCOMPARE(copiesFolder(path, kSheet), path + "Prova1_Copia/");
    QCOMPARE(trashFolder(path, kSheet), path + "Prova1_Trash/");
    // criaFolderCopia creates both the copies and the trash folder inside the base folder.
    QVERIFY(criaFolderCopia(path, kSheet));
    QVERIFY(QFileInfo(path + "Prova1_Copia").isDir());
    QVERIFY(QFileInfo(path + "Prova1_Trash").isDir());

    const QString missing = m_dir.path() + "/missing/";
    // It fails for a base folder that does not exist and creates nothing there.
    QVERIFY(!criaFolderCopia(missing, kSheet));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestImageList::rowsOutsideTheListAreRefused()
{
    ImageList list = reopened(folder("outside", {"a.jpg"}));
    // The list has only row 0, so row 1, row -1 and row 5 are each refused.
    QVERIFY(!list.setStatus(1, StatusLetters{}));
    QVERIFY(!transfereImage(list, -1, "Ana", "1"));
    QVERIFY(!discardImage(list, 5, kSheet));
}

QTEST_GUILESS_MAIN(TestImageList)
#include "tst_imagelist.moc"
