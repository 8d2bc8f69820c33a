/*
 * Tests SheetSet, the per-project set of answer-key sheets kept as a packed, keyed blob in the
 * folhas column of wwwKelumprojeto, along with its free helpers fitSheetCount, questionsForReading
 * and stepSheet. The helper cases need no database. The database cases are skipped through
 * CORVELA_REQUIRE_DATABASE when initTestCase started none. initTestCase builds the catalogue once,
 * init clears the notifier and connects the data module before each case, and cleanup disconnects
 * it. Each database case inserts its own project with a distinct id, opens it through openSet, and
 * reads the stored blob back through storedSheets to check what was written.
 */
#include "core/data/DataModule.h"
#include "core/memtable/TablePacking.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/BookletTable.h"
#include "core/project/SheetSet.h"
#include "core/project/SheetTable.h"
#include "support/DatabaseTestCase.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::project;

namespace {

// The one key given both to the installation context in openSet and to unpackTable in
// storedSheets. unreadableBlob opens with a different key to show that a blob only unpacks under
// the key it was written with.
const QByteArray projectKey = QByteArrayLiteral("chave dos projetos");

// keyOf(45, 'A') is a key of 45 answers, all 'A'.
QString keyOf(int length, QChar letter)
{
    return QString(length, letter);
}

} // namespace

class TestSheets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fitting_data();
    void fitting();
    void readingQuestions_data();
    void readingQuestions();
    void letterButtons_data();
    void letterButtons();

    void firstOpenBuildsEmptySheets();
    void growthKeepsKeysShrinkRebuilds();
    void savingSetsPoints();
    void notFound();
    void unreadableBlob();
    void selection();
    void bookletSwitch();
    void bookletsRoundTrip();

private:
    void insertProject(const QString& name, int id, int sheets);
    MemTable storedSheets(const QString& reference);
    std::unique_ptr<SheetSet> openSet(const QString& name, const QString& reference);

    // m_notifier and m_module are references taken from m_db, so they must stay declared after it
    // to be initialised from a constructed object.
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestSheets::initTestCase()
{
    // With no database, nothing is started; the database cases then skip and only the helper cases
    // run.
    if (!test::DatabaseTestCase::available())
        return;
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.createCatalogue());
    // storedSheets queries this table, so its presence is checked once here.
    QVERIFY(m_db.hasTable(QStringLiteral("wwwKelumprojeto")));
}

void TestSheets::init()
{
    // Cleared before every case so that hasAviso and lastAviso see only the notices raised by the
    // current case.
    m_notifier.clear();
    if (!m_db.started())
        return;
    // A project is opened only after the data database answered.
    QVERIFY(m_db.connectModule());
}

void TestSheets::cleanup()
{
    m_db.disconnectModule();
}

void TestSheets::insertProject(const QString& name, int id, int sheets)
{
    const Status built = test::SmallProject(name, id).sheets(sheets).build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
}

// Reads the raw folhas blob of one reference and unpacks it with projectKey. A missing row or a
// failed unpack both give an empty MemTable, which then shows up as a row count of 0 in the
// comparisons.
MemTable TestSheets::storedSheets(const QString& reference)
{
    QSqlQuery q(m_db.root());
    q.prepare(QStringLiteral("select folhas from wwwKelumprojeto where projr = ?"));
    q.addBindValue(reference);
    if (!q.exec() || !q.next())
        return {};
    auto table = unpackTable(q.value(0).toByteArray(), projectKey);
    return table ? table.value() : MemTable();
}

// Builds a SheetSet on an installation context carrying the test key and returns nullptr when
// abreFolhas fails, so callers only need QVERIFY(set).
std::unique_ptr<SheetSet> TestSheets::openSet(const QString& name, const QString& reference)
{
    auto set = std::make_unique<SheetSet>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    if (!set->abreFolhas(name, reference))
        return nullptr;
    return set;
}

// Growth keeps the existing keys and adds empty rows, shrinking rebuilds every row empty, and a
// count of 12 stops at 10 sheets (A to J): the one kept key plus nine empty rows.
void TestSheets::fitting_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("same count") << QStringList{"AB", "C"} << 2 << false << QStringList{"AB", "C"};
    QTest::newRow("3 to 4 keeps the keys")
        << QStringList{"AB", "C", "DE"} << 4 << true << QStringList{"AB", "C", "DE", ""};
    QTest::newRow("4 to 3 rebuilds empty")
        << QStringList{"AB", "C", "DE", "E"} << 3 << true << QStringList{"", "", ""};
    QTest::newRow("beyond J stops at J")
        << QStringList{"A"} << 12 << true << (QStringList{"A"} + QStringList(9, QString()));
}

void TestSheets::fitting()
{
    QFETCH(QStringList, keys);
    QFETCH(int, count);
    QFETCH(bool, changed);
    QFETCH(QStringList, expected);
    // Every row gets a key and a booklet value, so that rows kept by fitSheetCount can be told
    // apart from rows it rebuilt or added.
    MemTable sheets = emptySheets(QStringLiteral("Prova"), int(keys.size()));
    for (int row = 0; row < keys.size(); ++row) {
        sheets.setValue(row, sheet_field::key, keys.at(row));
        sheets.setValue(row, sheet_field::booklet, QByteArrayLiteral("caderno"));
    }
    QCOMPARE(fitSheetCount(sheets, QStringLiteral("Prova"), count), changed);
    QCOMPARE(sheets.rowCount(), expected.size());
    for (int row = 0; row < sheets.rowCount(); ++row) {
        // Letter and name are checked on every row either way: row 0 is "A" with the name
        // "Prova_A", row 3 is "D" with "Prova_D".
        const QChar letter(u'A' + row);
        QCOMPARE(sheets.text(row, sheet_field::letter), QString(letter));
        QCOMPARE(sheets.text(row, sheet_field::name), QStringLiteral("Prova_") + letter);
        if (expected.at(row).isEmpty()) {
            // Rebuilt and added rows hold null key and booklet fields, not empty strings.
            QVERIFY(sheets.isNull(row, sheets.fieldIndex(sheet_field::key)));
            QVERIFY(sheets.isNull(row, sheets.fieldIndex(sheet_field::booklet)));
        } else {
            QCOMPARE(sheets.text(row, sheet_field::key), expected.at(row));
            QCOMPARE(sheets.value(row, sheet_field::booklet).toByteArray(), QByteArrayLiteral("caderno"));
        }
    }
}

void TestSheets::readingQuestions_data()
{
    QTest::addColumn<int>("qta");
    QTest::addColumn<int>("questions");
    // Counts below 3 and above 120 both read 120 questions, while 3 to 120 read as given.
    QTest::newRow("0") << 0 << 120;
    QTest::newRow("2") << 2 << 120;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("45") << 45 << 45;
    QTest::newRow("120") << 120 << 120;
    QTest::newRow("121") << 121 << 120;
}

void TestSheets::readingQuestions()
{
    QFETCH(int, qta);
    QFETCH(int, questions);
    QCOMPARE(questionsForReading(qta), questions);
}

void TestSheets::letterButtons_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("next");
    // With three sheets, stepping forward wraps from the last sheet to 1, but stepping back from
    // sheet 1 stays at 1.
    QTest::newRow("forward") << 1 << 1 << 2;
    QTest::newRow("forward past the last") << 3 << 1 << 1;
    QTest::newRow("back") << 3 << -1 << 2;
    QTest::newRow("back from the first") << 1 << -1 << 1;
}

void TestSheets::letterButtons()
{
    QFETCH(int, current);
    QFETCH(int, delta);
    QFETCH(int, next);
    QCOMPARE(stepSheet(current, delta, 3), next);
}

void TestSheets::firstOpenBuildsEmptySheets()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(QStringLiteral("Novo"), 10, 3);
    auto set = openSet(QStringLiteral("Novo"), QStringLiteral("Novo_10"));
    QVERIFY(set);
    QCOMPARE(set->sheetCount(), 3);
    QCOMPARE(set->currentSheet(), 1);
    QCOMPARE(set->currentName(), QStringLiteral("Novo_A"));
    // A blank sheet's key reads as 120 blanks.
    QCOMPARE(set->key(1), QString(120, u' '));

    // Stored at once, not at the first save.
    const MemTable stored = storedSheets(QStringLiteral("Novo_10"));
    QCOMPARE(stored.rowCount(), 3);
    QCOMPARE(stored.text(2, sheet_field::letter), QStringLiteral("C"));
    QCOMPARE(stored.text(2, sheet_field::name), QStringLiteral("Novo_C"));
    QCOMPARE(stored.integer(2, sheet_field::questions), 0);
    // The first open writes the sheets without raising the recalculation notice.
    QVERIFY(!m_notifier.hasAviso(QStringLiteral("recalculando folhas")));
}

void TestSheets::growthKeepsKeysShrinkRebuilds()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(QStringLiteral("Cresce"), 11, 3);
    {
        auto set = openSet(QStringLiteral("Cresce"), QStringLiteral("Cresce_11"));
        QVERIFY(set);
        set->setKey(1, QStringLiteral("ABCDE"));
        set->setKey(3, QStringLiteral("EDC"));
        QVERIFY(set->gravaFolhas());
    }

    // Changing fls directly makes the stored sheets disagree with the project's count on the next
    // open, which raises "recalculando folhas".
    QVERIFY(m_db.run(QStringLiteral("update wwwKelumprojeto set fls = '4' where projr = 'Cresce_11'")));
    {
        auto set = openSet(QStringLiteral("Cresce"), QStringLiteral("Cresce_11"));
        QVERIFY(set);
        QVERIFY(m_notifier.hasAviso(QStringLiteral("recalculando folhas")));
        QCOMPARE(set->sheetCount(), 4);
        QCOMPARE(set->key(1).trimmed(), QStringLiteral("ABCDE"));
        QCOMPARE(set->key(3).trimmed(), QStringLiteral("EDC"));
        // Sheet 3's key "EDC" survives the growth, so it still counts 3 questions.
        QCOMPARE(set->questionCount(3), 3);
        QCOMPARE(set->key(4).trimmed(), QString());
        const MemTable stored = storedSheets(QStringLiteral("Cresce_11"));
        QCOMPARE(stored.rowCount(), 4);
        QCOMPARE(stored.text(3, sheet_field::name), QStringLiteral("Cresce_D"));
        // The stored key is "ABCDE" with no padding, while key() returns it padded; this is why
        // the earlier checks trim.
        QCOMPARE(stored.text(0, sheet_field::key), QStringLiteral("ABCDE"));
    }

    // Cleared so that the recalculation notice checked below comes from the shrink, not from the
    // growth.
    m_notifier.clear();
    QVERIFY(m_db.run(QStringLiteral("update wwwKelumprojeto set fls = '3' where projr = 'Cresce_11'")));
    auto set = openSet(QStringLiteral("Cresce"), QStringLiteral("Cresce_11"));
    QVERIFY(set);
    QVERIFY(m_notifier.hasAviso(QStringLiteral("recalculando folhas")));
    QCOMPARE(set->sheetCount(), 3);
    for (int sheet = 1; sheet <= 3; ++sheet) {
        QCOMPARE(set->key(sheet).trimmed(), QString());
        QCOMPARE(set->questionCount(sheet), 0);
    }
    const MemTable stored = storedSheets(QStringLiteral("Cresce_11"));
    QCOMPARE(stored.rowCount(), 3);
    // After a shrink the stored keys are null again, as on a fresh build.
    QVERIFY(stored.isNull(0, stored.fieldIndex(sheet_field::key)));
}

void TestSheets::savingSetsPoints()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(QStringLiteral("Pontos"), 12, 2);
    auto set = openSet(QStringLiteral("Pontos"), QStringLiteral("Pontos_12"));
    QVERIFY(set);
    // A project with no saved keys starts at 0 points.
    QCOMPARE(m_db.value(QStringLiteral("select pontos from wwwKelumprojeto where id = 12")).toInt(), 0);

    int rebuilds = 0;
    // The callback only counts calls; grava is expected to call it exactly once.
    set->setBasicRuleRebuild([&rebuilds] { ++rebuilds; });
    set->setKey(1, keyOf(45, u'A'));
    // Trailing blanks are not questions; a blank inside the key is.
    set->setKey(2, QStringLiteral("B") + QString(28, u' ') + QStringLiteral("C") + QString(7, u' '));
    set->setaFolha(2);
    m_notifier.clear();
    // Cleared so that lastAviso below is the last notice from grava itself.
    QVERIFY(set->grava());

    QCOMPARE(m_db.value(QStringLiteral("select pontos from wwwKelumprojeto where id = 12")).toInt(), 75);
    QCOMPARE(rebuilds, 1);
    // Saving keeps sheet 2 as the current sheet.
    QCOMPARE(set->currentSheet(), 2);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("Gabaritos. Ok.,"));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("gravando folhas Web. Espere...")));

    const MemTable stored = storedSheets(QStringLiteral("Pontos_12"));
    QCOMPARE(stored.integer(0, sheet_field::questions), 45);
    QCOMPARE(stored.integer(1, sheet_field::questions), 30);
    QCOMPARE(stored.text(1, sheet_field::key).size(), 30);
}

void TestSheets::notFound()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    SheetSet set(test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    QVERIFY(!set.abreFolhas(QStringLiteral("Sumiu"), QStringLiteral("Sumiu_999")));
    // A failed open leaves the set closed.
    QVERIFY(!set.isOpen());
    const auto strip = m_notifier.lastAviso();
    QCOMPARE(strip.text, QStringLiteral("não localiza projeto Sumiu"));
    QCOMPARE(strip.notice, Notice::Error);
    // A missing project is reported as an error notice with the ShortRead span.
    QCOMPARE(strip.span, Notice::ShortRead);
    // Nothing to save for a project that did not open.
    QVERIFY(!set.gravaFolhas());
}

void TestSheets::unreadableBlob()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(QStringLiteral("Ruim"), 13, 2);
    // Overwriting the blob with plain text makes it fail to unpack, which abreFolhas reports as a
    // compression error.
    QVERIFY(m_db.run(QStringLiteral("update wwwKelumprojeto set folhas = 'lixo' where id = 13")));
    SheetSet set(test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    QVERIFY(!set.abreFolhas(QStringLiteral("Ruim"), QStringLiteral("Ruim_13")));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("erro de compressão"));

    // The same blob under another key is just as unreadable.
    insertProject(QStringLiteral("Chave"), 14, 1);
    {
        auto set = openSet(QStringLiteral("Chave"), QStringLiteral("Chave_14"));
        QVERIFY(set);
    }
    SheetSet other(
        test::installationContext(*m_module, m_notifier, {.projectKey = QByteArrayLiteral("outra chave")}));
    QVERIFY(!other.abreFolhas(QStringLiteral("Chave"), QStringLiteral("Chave_14")));
}

void TestSheets::selection()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(QStringLiteral("Escolhe"), 15, 3);
    auto set = openSet(QStringLiteral("Escolhe"), QStringLiteral("Escolhe_15"));
    QVERIFY(set);
    // Sheet 2 gets 45 answers and sheet 3 gets only 2.
    set->setKey(2, keyOf(45, u'B'));
    set->setKey(3, QStringLiteral("AB"));

    set->selecionaFolha(u'B');
    QCOMPARE(set->currentSheet(), 2);
    QCOMPARE(set->currentLetter(), QChar(u'B'));
    QCOMPARE(set->currentName(), QStringLiteral("Escolhe_B"));
    QCOMPARE(set->currentQuestionCount(), 45);
    // With 45 questions, sheet 2 reads 45.
    QCOMPARE(set->readingQuestions(), 45);

    set->stepFolha(1);
    QCOMPARE(set->currentSheet(), 3);
    // Sheet 3 has 2 questions, below 3, so it reads 120, as questionsForReading gives.
    QCOMPARE(set->readingQuestions(), 120);
    set->stepFolha(1);
    QCOMPARE(set->currentSheet(), 1);

    // 'H' names no sheet of this three-sheet project, so the selection stays on sheet 1.
    set->selecionaFolha(u'H');
    QCOMPARE(set->currentSheet(), 1);
    set->setaFolha(3);
    QCOMPARE(set->currentLetter(), QChar(u'C'));
}

void TestSheets::bookletSwitch()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(QStringLiteral("Liga"), 16, 1);
    auto set = openSet(QStringLiteral("Liga"), QStringLiteral("Liga_16"));
    QVERIFY(set);
    QVERIFY(!set->bookletsOn());
    set->setKey(1, QStringLiteral("ABCD"));

    // The first activation is declined and writes nothing to fok; the second is accepted.
    m_notifier.scriptAnswers({false, true});
    QVERIFY(!set->ativaCadernos(true));
    QVERIFY(m_db.value(QStringLiteral("select fok from wwwKelumprojeto where id = 16")).toString().isEmpty());
    QVERIFY(set->ativaCadernos(true));
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).size(), 2);
    QCOMPARE(m_db.value(QStringLiteral("select fok from wwwKelumprojeto where id = 16")).toString(),
             QStringLiteral("S"));
    // The booklet table gets one row per question of the four-answer key, and row 3's t1 holds
    // position 4.
    QCOMPARE(set->booklet().rowCount(), 4);
    QCOMPARE(set->booklet().integer(3, u"t1"), 4);

    // Turning off asks nothing and is written at once too.
    QVERIFY(!set->ativaCadernos(false));
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);
    QCOMPARE(m_db.value(QStringLiteral("select fok from wwwKelumprojeto where id = 16")).toString(),
             QString());
}

void TestSheets::bookletsRoundTrip()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(QStringLiteral("Cader"), 17, 2);
    // fok is set to 'S' before the open, so the set opens with booklets on.
    QVERIFY(m_db.run(QStringLiteral("update wwwKelumprojeto set fok = 'S' where id = 17")));
    {
        auto set = openSet(QStringLiteral("Cader"), QStringLiteral("Cader_17"));
        QVERIFY(set);
        QVERIFY(set->bookletsOn());
        set->setKey(2, QStringLiteral("DAC"));
        set->setaFolha(2);
        // The booklet table follows sheet 2's three-answer key "DAC".
        QCOMPARE(set->booklet().rowCount(), 3);

        m_notifier.scriptAnswers({false, true, true});
        // The first scripted answer declines, so repassaT1 changes nothing and t3 stays null.
        QVERIFY(!set->repassaT1());
        QVERIFY(set->booklet().isNull(0, set->booklet().fieldIndex(u"t3")));
        QVERIFY(set->repassaT1());
        // Once accepted, the booklet letter columns are filled from the base key; g5 of row 2 is
        // "C", the third letter of "DAC".
        QCOMPARE(set->booklet().text(2, u"g5"), QStringLiteral("C"));

        // Booklet 3 puts base question 1 at position 5 and keeps the letters of the base key.
        set->booklet().setValue(0, u"t3", 5);
        set->booklet().setValue(1, u"t3", 1);
        set->booklet().setValue(2, u"t3", 0);
        set->booklet().setValue(0, u"g3", "Z");
        QVERIFY(set->repassaGabaritos());
        // repassaGabaritos rewrites the "Z" placed in g3 and reports success.
        QCOMPARE(set->booklet().text(0, u"g3"), QStringLiteral("n"));
        set->booklet().setValue(0, u"g3", "B");
        QVERIFY(set->gravaCadernos());
    }

    auto set = openSet(QStringLiteral("Cader"), QStringLiteral("Cader_17"));
    QVERIFY(set);
    // Reopening and loading the booklets makes the conversions below use what gravaCadernos
    // stored, not what is still in memory.
    const Status loaded = set->leCadernoFULL();
    QVERIFY2(loaded, qPrintable(loaded.error()));
    // The third row of booklet 3 has no position: a question the booklet has a row for is scored,
    // so what it cannot find there is wrong, never left out.
    QCOMPARE(set->converteCadernoVOZO(QStringLiteral("xxxxB"), QStringLiteral("3"), 2, 3),
             QStringLiteral("Dnn"));
    QCOMPARE(set->converteCadernoVOZO(QStringLiteral("DxxxC"), QStringLiteral("3"), 2, 3),
             QStringLiteral("nAn"));
    // Booklets "2" and "0" return the answers unchanged in both cases.
    QCOMPARE(set->converteCadernoVOZO(QStringLiteral("DAC"), QStringLiteral("2"), 2, 3),
             QStringLiteral("DAC"));
    QCOMPARE(set->converteCadernoVOZO(QStringLiteral("DAC"), QStringLiteral("0"), 2, 3),
             QStringLiteral("DAC"));
    // Sheet 1 never had booklets filled in: nothing of booklet 3 is placed.
    QCOMPARE(set->converteCadernoVOZO(QStringLiteral("AB"), QStringLiteral("3"), 1, 2), QStringLiteral("xx"));
}

QTEST_GUILESS_MAIN(TestSheets)
#include "tst_sheets.moc"
