/*
 * Checks that the result files of a correction end up as one whole set after a run killed
 * mid-replacement. A new set is written next to the live files as staged files, a marker file
 * declares the staged set complete, and the staged files are then moved over the live ones.
 * `finishResultSwitch` recovers a folder in any state of this: with the marker it completes the
 * moves, without it it keeps the old files, and either way it leaves only the live files.
 * `openResultTables` does the same recovery before it attaches the tables for reading.
 */
#include "core/correction/ResultTables.h"
#include "core/correction/ResultWriterSwitch.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::correction;

namespace {

// Each test builds its file names from this reference through `resultFile`.
const QString kReference = QStringLiteral("Simul3B_12");

// True only if the file opened and every byte was written.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray textOf(const QString& path)
{
    QFile file(path);
    // A missing file yields a text unequal to both "antigo" and "novo", so its absence fails the
    // comparison visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<ausente>");
}

// A result file of one row holding `value`, as a run saves it.
bool writeResult(const QString& path, const QString& value, ResultTable which)
{
    // A one-column table named after the reference and table kind, which is what
    // `openResultTables` later queries as `v`.
    auto table = SqliteTable::create(resultTableName(kReference, which), {{QStringLiteral("v"), {}, 20}});
    // The chain stops at the first failing step: writing the single row, finishing the table, then
    // saving it to `path`.
    return table && table.value()->text(value).next() && table.value()->finish() &&
           table.value()->saveTo(path);
}

} // namespace

// A correction killed while its result files are being replaced: the files must stay one set.
class TestResultWriterSwitch : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each case starts in an empty folder.
    void init();
    void killedRun_data();
    void killedRun();
    void readerFinishesAMarkedSwitch();

private:
    QString file(ResultTable table) const { return resultFile(m_folder, kReference, table); }

    // Replacing the pointer in `init` destroys the previous `QTemporaryDir`, which removes its
    // folder and contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestResultWriterSwitch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + u'/';
}

void TestResultWriterSwitch::killedRun_data()
{
    QTest::addColumn<int>("staged");   // files of the new set written before the kill
    QTest::addColumn<bool>("marked");  // whether the set was declared whole
    QTest::addColumn<int>("switched"); // staged files already moved into place
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("while writing the set") << 5 << false << 0 << QByteArray("antigo");
    QTest::newRow("set written, not marked") << 8 << false << 0 << QByteArray("antigo");
    // Once the marker exists, the new set wins even if no file has moved yet.
    QTest::newRow("marked, nothing moved") << 8 << true << 0 << QByteArray("novo");
    QTest::newRow("between two moves") << 8 << true << 2 << QByteArray("novo");
    QTest::newRow("all moved, marker left") << 8 << true << 8 << QByteArray("novo");
    // No staged files and no marker: finishing still succeeds and changes nothing.
    QTest::newRow("nothing pending") << 0 << false << 0 << QByteArray("antigo");
}

void TestResultWriterSwitch::killedRun()
{
    QFETCH(int, staged);
    QFETCH(bool, marked);
    QFETCH(int, switched);
    QFETCH(QByteArray, expected);
    int index = 0;
    // Tables are handled in `AllResultTables` order. The first `staged` get a new file and the
    // first `switched` are already moved, which mimics a kill at that point of the sequence.
    for (ResultTable table : AllResultTables) {
        QVERIFY(writeText(file(table), "antigo"));
        if (index < staged)
            QVERIFY(writeText(stagedResultFile(file(table)), "novo"));
        if (index < switched)
            QVERIFY(QFile::remove(file(table)) && QFile::rename(stagedResultFile(file(table)), file(table)));
        ++index;
    }
    if (marked)
        QVERIFY(writeText(resultSwitchMarker(m_folder, kReference), {}));

    QVERIFY(finishResultSwitch(m_folder, kReference));
    for (ResultTable table : AllResultTables)
        QCOMPARE(textOf(file(table)), expected);
    // Staged files and the marker are all gone, leaving only the eight live result files.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files).size(), 8);
}

// The reader meets a marked switch half done (Students moved, Marks still staged) and must finish
// it before returning data.
void TestResultWriterSwitch::readerFinishesAMarkedSwitch()
{
    for (ResultTable table : {ResultTable::Students, ResultTable::Marks}) {
        QVERIFY(writeResult(file(table), QStringLiteral("antigo"), table));
        QVERIFY(writeResult(stagedResultFile(file(table)), QStringLiteral("novo"), table));
    }
    QVERIFY(writeText(resultSwitchMarker(m_folder, kReference), {}));
    // Killed after the first of the two moves.
    QVERIFY(QFile::remove(file(ResultTable::Students)));
    QVERIFY(QFile::rename(stagedResultFile(file(ResultTable::Students)), file(ResultTable::Students)));

    const QString connection = QStringLiteral("leitura");
    QStringList values;
    {
        auto db =
            openResultTables(connection, m_folder, kReference, {ResultTable::Students, ResultTable::Marks});
        QVERIFY2(db, qPrintable(db.error()));
        QSqlQuery query(db.value());
        // Each table is reached through its schema alias: "resu" for Students and "aque" for
        // Marks.
        for (const QString& alias : {QStringLiteral("resu"), QStringLiteral("aque")}) {
            const ResultTable table = alias == u"resu" ? ResultTable::Students : ResultTable::Marks;
            QVERIFY(query.exec(
                QStringLiteral("SELECT v FROM %1.%2").arg(alias, resultTableName(kReference, table))));
            QVERIFY(query.next());
            values << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    // Students was already moved, and Marks reads "novo" only because opening completed the
    // switch.
    QCOMPARE(values, (QStringList{QStringLiteral("novo"), QStringLiteral("novo")}));
    // Completing the switch also removed the marker.
    QVERIFY(!QFile::exists(resultSwitchMarker(m_folder, kReference)));
}

QTEST_GUILESS_MAIN(TestResultWriterSwitch)
#include "tst_resultwriterswitch.moc"
