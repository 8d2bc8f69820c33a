/*
 * Tests PhoneImages, which lists, saves, downloads and removes phone sheet images kept as blobs in
 * the FolhasImage table, along with the file-name and new-folder helpers. Before each test, init
 * recreates the table, opens a fresh DataModule on the test database block and inserts five rows:
 * three for kClient, one for another client and one whose code is quote text. cleanup drops the
 * module and the temporary folder. Each test calls PhoneImages, then checks both the files written
 * and the rows left, read back through remaining().
 */
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/reading/phone/PhoneImages.h"
#include "core/reading/phone/PhoneNames.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace corvela;
using namespace corvela::reading;

namespace {

// The client with three rows; the list, save and download tests work on it.
const QString kClient = QStringLiteral("12345");
// Matches every row if it ever reaches the statement as text.
const QString kHostileCode = QStringLiteral("x' or '1'='1");

// The parameters follow the file-name order, but the braces follow PhoneImage's members. fileNames
// passes (cod, prova, 2024, 3, 17) and expects _2024_nfa3_na17, so 3 reaches nfa and 17 reaches
// na. The blob is left empty because only names are built from it.
PhoneImage image(const QVariant& cod, const QVariant& prova, const QVariant& ano, const QVariant& nfa,
                 const QVariant& na)
{
    return {cod, ano, prova, na, nfa, QByteArray()};
}

} // namespace

class TestPhoneImages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listBindsTheClientCode_data();
    void listBindsTheClientCode();
    void listReadsTheRow();
    void fileNames_data();
    void fileNames();
    void saveByMode_data();
    void saveByMode();
    void hostileNameStaysInTheFolder();
    void failedWriteKeepsTheRow();
    void removeFindsANullKey();
    void downloadFromARow_data();
    void downloadFromARow();
    void newFolder_data();
    void newFolder();

private:
    void insert(const QString& cod, const QString& prova, int ano, int nfa, const QVariant& na,
                const QByteArray& massa);
    // The rows left, as "cod prova ano nfa na", sorted.
    QStringList remaining();
    // Short blobs with fixed leading bytes and the seed, not real images; they only need to differ
    // per row so a saved file can be matched byte for byte.
    static QByteArray jpegBytes(int seed)
    {
        return QByteArray("\xff\xd8\xff\xe0 folha ") + QByteArray::number(seed);
    }

    test::DatabaseTestCase m_db;
    // Bound from m_db, so m_db must stay declared before this member to be built first.
    RecordingNotifier& m_notifier = m_db.notifier();
    std::unique_ptr<data::DataModule> m_module;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPhoneImages::initTestCase()
{
    CORVELA_START_DATABASE(m_db, Scratch);
}

void TestPhoneImages::init()
{
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS FolhasImage")));
    // Dropping and recreating the table gives every test the same five rows; na allows NULL so
    // removeFindsANullKey can store one.
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE FolhasImage (cod VARCHAR(40), ano INT, prova VARCHAR(40), "
                                    "na INT NULL, nfa INT, massa LONGBLOB)")));
    data::ConnectionSettings settings;
    settings.cipherKey = QString::fromLatin1(test::DatabaseTestCase::kCipherKey);
    m_module = std::make_unique<data::DataModule>(settings, m_notifier);
    m_module->connections().setPollInterval(std::chrono::milliseconds(10));
    m_module->connections().setBlock(data::Role::Common, m_db.block());
    QVERIFY(m_module->conecta(data::Role::Common));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());

    // The kClient rows differ by prova, nfa and na. The 99999 row is that client's only row, and
    // the last row's code checks that list binds the code as one value.
    insert(kClient, QStringLiteral("P1"), 2024, 1, 17, jpegBytes(1));
    insert(kClient, QStringLiteral("P1"), 2024, 1, 18, jpegBytes(2));
    insert(kClient, QStringLiteral("P2"), 2024, 2, 17, jpegBytes(3));
    insert(QStringLiteral("99999"), QStringLiteral("P1"), 2024, 1, 17, jpegBytes(4));
    insert(kHostileCode, QStringLiteral("P9"), 2023, 9, 9, jpegBytes(5));
}

void TestPhoneImages::cleanup()
{
    // The module is released before the folder; init builds both again for the next test.
    m_module.reset();
    m_dir.reset();
}

void TestPhoneImages::insert(const QString& cod, const QString& prova, int ano, int nfa, const QVariant& na,
                             const QByteArray& massa)
{
    // Values go through placeholders, so the quote text in kHostileCode is stored exactly as
    // given.
    auto done = m_module->exec(data::Role::Common,
                               QStringLiteral("insert into FolhasImage (cod,ano,prova,na,nfa,massa) "
                                              "values (?,?,?,?,?,?)"),
                               {cod, ano, prova, na, nfa, massa});
    QVERIFY2(done, qPrintable(done.error()));
}

QStringList TestPhoneImages::remaining()
{
    auto q =
        m_module->exec(data::Role::Common, QStringLiteral("select cod,prova,ano,nfa,na from FolhasImage"));
    // A helper that returns a list cannot use QVERIFY, so a failed query stops the whole run.
    if (!q)
        qFatal("%s", qPrintable(q.error()));
    QStringList rows;
    while (q.value().next()) {
        QStringList row;
        for (int c = 0; c < 5; ++c)
            row.append(q.value().value(c).isNull() ? QStringLiteral("NULL") : q.value().value(c).toString());
        rows.append(row.join(u' '));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TestPhoneImages::listBindsTheClientCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("provas");

    // Only exact client codes match. The quote row returns just its own P9 row, while the code
    // with a trailing comment and the empty code return nothing.
    QTest::newRow("client") << kClient << QStringList{"P1", "P1", "P2"};
    QTest::newRow("other client") << QStringLiteral("99999") << QStringList{"P1"};
    QTest::newRow("unknown") << QStringLiteral("55555") << QStringList{};
    QTest::newRow("quote trick is one value") << kHostileCode << QStringList{"P9"};
    QTest::newRow("comment trick") << kClient + QStringLiteral("' -- ") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestPhoneImages::listBindsTheClientCode()
{
    QFETCH(QString, code);
    QFETCH(QStringList, provas);

    const auto rows = PhoneImages(*m_module).list(code);
    QVERIFY2(rows, qPrintable(rows.error()));
    QStringList found;
    for (const PhoneImage& row : rows.value()) {
        // Every returned row must carry the code that was asked for.
        QCOMPARE(row.cod.toString(), code);
        found.append(row.prova.toString());
    }
    std::sort(found.begin(), found.end());
    QCOMPARE(found, provas);
}

void TestPhoneImages::listReadsTheRow()
{
    const auto rows = PhoneImages(*m_module).list(QStringLiteral("99999"));
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows.value().size(), 1);
    const PhoneImage& row = rows.value().first();
    QCOMPARE(row.ano.toInt(), 2024);
    QCOMPARE(row.nfa.toInt(), 1);
    QCOMPARE(row.na.toInt(), 17);
    QCOMPARE(row.massa, jpegBytes(4));
}

void TestPhoneImages::fileNames_data()
{
    QTest::addColumn<QString>("cod");
    QTest::addColumn<QString>("prova");
    QTest::addColumn<QString>("name");

    // Names take the form cod_prova_ano_nfaN_naN. Slashes, backslashes, control characters, runs
    // of dots and a leading dot each become one underscore, while a single inner dot stays. So
    // ../../etc splits as .. / .. / etc, which gives four underscores and then etc.
    QTest::newRow("plain") << "12345"
                           << "P1"
                           << "12345_P1_2024_nfa3_na17";
    QTest::newRow("single dot kept") << "12345"
                                     << "P1.b"
                                     << "12345_P1.b_2024_nfa3_na17";
    QTest::newRow("slash") << "12345"
                           << "a/b"
                           << "12345_a_b_2024_nfa3_na17";
    QTest::newRow("backslash") << "12345"
                               << "a\\b"
                               << "12345_a_b_2024_nfa3_na17";
    QTest::newRow("climbing") << "12345"
                              << "../../etc"
                              << "12345_____etc_2024_nfa3_na17";
    QTest::newRow("dot run") << "12345"
                             << "a...b"
                             << "12345_a_b_2024_nfa3_na17";
    QTest::newRow("hidden file") << ".x"
                                 << "P1"
                                 << "_x_P1_2024_nfa3_na17";
    QTest::newRow("whole name climbing") << ".."
                                         << "P1"
                                         << "__P1_2024_nfa3_na17";
    QTest::newRow("control character") << "12345"
                                       << "a\nb"
                                       << "12345_a_b_2024_nfa3_na17";
}

void TestPhoneImages::fileNames()
{
    QFETCH(QString, cod);
    QFETCH(QString, prova);
    QFETCH(QString, name);

    QCOMPARE(phoneImageName(image(cod, prova, 2024, 3, 17)), name);
}

void TestPhoneImages::saveByMode_data()
{
    QTest::addColumn<PhoneMode>("mode");
    QTest::addColumn<QStringList>("left");

    // Expected rows in remaining()'s sorted format; the saved row is 12345 P1 2024 1 17. Deleting
    // mode removes just that row, while keeping mode leaves all five, sorted to match.
    const QStringList others{"12345 P1 2024 1 18", "12345 P2 2024 2 17", "99999 P1 2024 1 17",
                             kHostileCode + " P9 2023 9 9"};
    QStringList all = others;
    all.append("12345 P1 2024 1 17");
    std::sort(all.begin(), all.end());
    QTest::newRow("baixar e apagar") << PhoneMode::DownloadAndDelete << others;
    QTest::newRow("manter na núvem") << PhoneMode::KeepInCloud << all;
}

void TestPhoneImages::saveByMode()
{
    QFETCH(PhoneMode, mode);
    QFETCH(QStringList, left);

    PhoneImages images(*m_module);
    const auto rows = images.list(kClient);
    QVERIFY(rows);
    const auto row = std::find_if(rows.value().begin(), rows.value().end(), [](const PhoneImage& r) {
        return r.na.toInt() == 17 && r.nfa.toInt() == 1;
    });
    QVERIFY(row != rows.value().end());

    const auto saved = images.save(*row, m_dir->path(), mode);
    QVERIFY2(saved, qPrintable(saved.error()));
    // The file is named from the row plus .jpg and sits directly in the given folder.
    QCOMPARE(saved.value(), m_dir->filePath("12345_P1_2024_nfa1_na17.jpg"));
    QFile file(saved.value());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), jpegBytes(1));
    QCOMPARE(remaining(), left);
}

void TestPhoneImages::hostileNameStaysInTheFolder()
{
    // prova ../fora becomes __fora, so the file lands inside dentro as
    // 12345___fora_2024_nfa5_na5.jpg, and the parent folder must hold no files.
    insert(kClient, QStringLiteral("../fora"), 2024, 5, 5, jpegBytes(6));
    const QString inner = m_dir->filePath(QStringLiteral("dentro"));
    QVERIFY(QDir().mkdir(inner));

    PhoneImages images(*m_module);
    const auto rows = images.list(kClient);
    QVERIFY(rows);
    const auto download = images.download(rows.value(), 0, inner, PhoneMode::KeepInCloud);
    QVERIFY2(download.status, qPrintable(download.status.error()));
    // Downloading from index 0 writes all four kClient rows: the three from init and this one.
    QCOMPARE(download.files.size(), 4);
    QVERIFY(QFile::exists(inner + QStringLiteral("/12345___fora_2024_nfa5_na5.jpg")));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(inner).entryList(QDir::Files).size(), 4);
}

void TestPhoneImages::failedWriteKeepsTheRow()
{
    PhoneImages images(*m_module);
    const auto rows = images.list(QStringLiteral("99999"));
    QVERIFY(rows);
    // The target folder does not exist, so the write fails, and all five rows remain even in
    // deleting mode.
    const auto saved = images.save(rows.value().first(), m_dir->filePath(QStringLiteral("não existe")),
                                   PhoneMode::DownloadAndDelete);
    QVERIFY(!saved);
    QCOMPARE(remaining().size(), 5);
}

void TestPhoneImages::removeFindsANullKey()
{
    // Two rows that differ only in the blob and in na, NULL against 1. Removing the NULL row must
    // remove it alone, although in SQL an equality test against NULL matches nothing.
    insert(QStringLiteral("77777"), QStringLiteral("P1"), 2024, 1, QVariant(), jpegBytes(7));
    insert(QStringLiteral("77777"), QStringLiteral("P1"), 2024, 1, 1, jpegBytes(8));

    PhoneImages images(*m_module);
    const auto rows = images.list(QStringLiteral("77777"));
    QVERIFY(rows);
    const auto nullRow = std::find_if(rows.value().begin(), rows.value().end(),
                                      [](const PhoneImage& r) { return r.na.isNull(); });
    QVERIFY(nullRow != rows.value().end());
    QVERIFY(images.remove(*nullRow));

    const auto left = images.list(QStringLiteral("77777"));
    QVERIFY(left);
    QCOMPARE(left.value().size(), 1);
    QCOMPARE(left.value().first().na.toInt(), 1);
}

void TestPhoneImages::downloadFromARow_data()
{
    QTest::addColumn<PhoneMode>("mode");
    QTest::addColumn<int>("from");

    // from is the first row index handled. Rows from that index on are written and, in deleting
    // mode, removed, which leaves from rows; keeping mode leaves all 3. A from of 3 is past the
    // last index, so nothing is written or removed.
    QTest::newRow("delete from the first") << PhoneMode::DownloadAndDelete << 0;
    QTest::newRow("delete from the second") << PhoneMode::DownloadAndDelete << 1;
    QTest::newRow("keep from the second") << PhoneMode::KeepInCloud << 1;
    QTest::newRow("past the end") << PhoneMode::DownloadAndDelete << 3;
}

void TestPhoneImages::downloadFromARow()
{
    QFETCH(PhoneMode, mode);
    QFETCH(int, from);

    PhoneImages images(*m_module);
    const auto rows = images.list(kClient);
    QVERIFY(rows);
    QCOMPARE(rows.value().size(), 3);

    const auto download = images.download(rows.value(), from, m_dir->path(), mode);
    QVERIFY2(download.status, qPrintable(download.status.error()));
    QCOMPARE(download.files.size(), 3 - from);
    for (int row = 0; row < 3; ++row) {
        const QString file = m_dir->filePath(phoneImageName(rows.value().at(row)) + ".jpg");
        QCOMPARE(QFile::exists(file), row >= from);
    }
    const auto left = images.list(kClient);
    QVERIFY(left);
    const int expected = mode == PhoneMode::KeepInCloud ? 3 : from;
    QCOMPARE(left.value().size(), expected);
    // Rows before the current one are never touched.
    for (int row = 0; row < qMin(from, 3); ++row)
        QCOMPARE(left.value().at(row).massa, rows.value().at(row).massa);
    // The other client's row is left alone in every mode.
    QCOMPARE(images.list(QStringLiteral("99999")).value().size(), 1);
}

void TestPhoneImages::newFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    // The name is trimmed and joined to the base. Empty or blank names, . and .., and any name
    // with a slash or backslash are refused.
    QTest::newRow("name") << "novo"
                          << "/dados/fotos/novo";
    QTest::newRow("spaces trimmed") << " turma A "
                                    << "/dados/fotos/turma A";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "  "
                           << "";
    QTest::newRow("parent") << ".."
                            << "";
    QTest::newRow("itself") << "."
                            << "";
    QTest::newRow("path") << "a/b"
                          << "";
    QTest::newRow("windows path") << "a\\b"
                                  << "";
}

void TestPhoneImages::newFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, path);

    const auto made = newFolderPath(QStringLiteral("/dados/fotos"), name);
    QCOMPARE(made.ok(), !path.isEmpty());
    if (made)
        QCOMPARE(made.value(), path);
    else
        QCOMPARE(made.error(), QStringLiteral("/dados/fotos/") + name);
}

QTEST_GUILESS_MAIN(TestPhoneImages)
#include "tst_phoneimages.moc"
