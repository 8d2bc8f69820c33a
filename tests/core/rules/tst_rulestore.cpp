/*
 * Tests for RuleStore and the allocation functions, run against a scratch database that holds
 * small generated projects. Each test inserts a project through SmallProject. It then opens its
 * rules through the store, or its sheets through SheetSet. Results are checked both from the
 * returned tables and from the raw project row, whose packed rule column is unpacked with the same
 * project key. RecordingNotifier records every notice and supplies scripted yes/no answers to
 * confirmation questions. init and cleanup build and tear down the module connection and a fresh
 * RuleStore around every test.
 */
#include "core/data/DataModule.h"
#include "core/memtable/TablePacking.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/SheetSet.h"
#include "core/rules/Allocation.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleReconstruction.h"
#include "core/rules/RuleSheet.h"
#include "core/rules/RuleStore.h"
#include "support/DatabaseTestCase.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::rules;
using namespace Qt::StringLiterals;

namespace {

// The one key given to every installation context here, to storedRule for unpacking, and to
// packTable in missingRootReplaced, so tables written by hand and by the store open the same way.
const QByteArray projectKey = QByteArrayLiteral("chave dos projetos");

// Reads the code field of each row in row order, so a test can check both which rules exist and
// their order in one comparison; an empty table gives an empty list.
QStringList codes(const MemTable& rules)
{
    QStringList list;
    for (int row = 0; row < rules.rowCount(); ++row)
        list.append(rules.text(row, rule_field::code));
    return list;
}

// Sets only level, order, code and members on the new row; every other field keeps whatever
// appendRow gives it.
void addRule(MemTable& rules, const QString& level, int order, const QString& code, const QString& members)
{
    const int row = rules.appendRow();
    rules.setValue(row, rule_field::level, level);
    rules.setValue(row, rule_field::order, order);
    rules.setValue(row, rule_field::code, code);
    rules.setValue(row, rule_field::members, members);
}

// The second row carries the cods "ALG_" and vs "s1001" that
// reconstructionStoresAndEmptiesCorrection writes into allocation rows, so reconstruction can find
// that subject.
MemTable subjectsWithAlgebra()
{
    MemTable subjects({{u"c"_s, FieldType::Text, 1},
                       {u"vs"_s, FieldType::Text, 5},
                       {u"codm"_s, FieldType::Text, 3},
                       {u"cods"_s, FieldType::Text, 4},
                       {u"nomecurto"_s, FieldType::Text, 15}});
    subjects.appendRow({u"M"_s, u"s1000"_s, u"MAT"_s, u"----"_s, u"Matemática"_s});
    subjects.appendRow({u"S"_s, u"s1001"_s, u"MAT"_s, u"ALG_"_s, u"Álgebra"_s});
    return subjects;
}

} // namespace

class TestRuleStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyRuleStoresRoot();
    void notFound();
    void missingRootReplaced();
    void editorRoundTrip();
    void basicRuleFollowsKeys();
    void allocationFollowsQuestionCount_data();
    void allocationFollowsQuestionCount();
    void clearingAllocation();
    void reconstructionStoresAndEmptiesCorrection();
    void reconstructionDeclined();

private:
    void insertProject(const QString& name, int id, int sheets);
    QVariant column(const QString& reference, const QString& name);
    MemTable storedRule(const QString& reference);
    std::unique_ptr<project::SheetSet> openSheets(const QString& name, const QString& reference);

    // Declared before the members below, because their initialisers read it and members are built
    // in declaration order.
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    // A reference to the unique_ptr itself rather than to the module, so *m_module reads whatever
    // the pointer holds when it is used, not when the test object is built.
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<RuleStore> m_store;
};

void TestRuleStore::initTestCase()
{
    // Without a database the scratch database is never started; init then builds no store, and
    // each test begins by requiring a started database.
    if (!test::DatabaseTestCase::available())
        return;
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.createCatalogue());
}

void TestRuleStore::init()
{
    // Cleared before the started check, so notices and answers left by one test never reach
    // lastAviso or entries in the next.
    m_notifier.clear();
    if (!m_db.started())
        return;
    QVERIFY(m_db.connectModule());
    // A fresh store for each test, built only after the module connects, because its context is
    // taken from *m_module.
    m_store = std::make_unique<RuleStore>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
}

void TestRuleStore::cleanup()
{
    // The store is destroyed before the module disconnects, so it never outlives the connection
    // its context was built from.
    m_store.reset();
    m_db.disconnectModule();
}

void TestRuleStore::insertProject(const QString& name, int id, int sheets)
{
    // Every project gets 7 points, which emptyRuleStoresRoot reads back. The tests then address a
    // project as name_id, for example "Vazia" with 1 as "Vazia_1".
    const Status built = test::SmallProject(name, id).sheets(sheets).points(7).build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
}

QVariant TestRuleStore::column(const QString& reference, const QString& name)
{
    QSqlQuery q(m_db.root());
    // The column name is concatenated into the SQL and only the reference is bound, so callers
    // pass fixed column names; a failed query or an unmatched reference returns an invalid
    // QVariant.
    q.prepare(u"select "_s + name + u" from wwwKelumprojeto where projr = ?"_s);
    q.addBindValue(reference);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

MemTable TestRuleStore::storedRule(const QString& reference)
{
    // An invalid column value becomes an empty byte array. A failed unpack falls back to an empty
    // MemTable, which then fails any comparison against a real rule sheet.
    auto table = unpackTable(column(reference, u"regra"_s).toByteArray(), projectKey);
    return table ? table.value() : MemTable();
}

std::unique_ptr<project::SheetSet> TestRuleStore::openSheets(const QString& name, const QString& reference)
{
    auto sheets = std::make_unique<project::SheetSet>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    // Callers check the null result with QVERIFY, so a project that cannot be opened fails the
    // test at that point.
    if (!sheets->abreFolhas(name, reference))
        return nullptr;
    return sheets;
}

void TestRuleStore::emptyRuleStoresRoot()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(u"Vazia"_s, 1, 1);
    // Opening a project that has no rule yet returns the new root sheet, and the final comparison
    // shows that sheet is also written back to the project row.
    const auto opened = m_store->abreRegra(u"Vazia_1"_s);
    QVERIFY(opened);
    QCOMPARE(opened->rules, newRuleSheet());
    QCOMPARE(opened->points, 7);
    QCOMPARE(storedRule(u"Vazia_1"_s), newRuleSheet());
}

void TestRuleStore::notFound()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    // An unknown reference gives an empty result and a short-read notice rather than a new rule.
    QVERIFY(!m_store->abreRegra(u"Nada_404"_s));
    QCOMPARE(m_notifier.lastAviso().text, u"não localiza projeto"_s);
    QCOMPARE(m_notifier.lastAviso().span, Notice::ShortRead);
}

void TestRuleStore::missingRootReplaced()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(u"SemRaiz"_s, 2, 1);
    // Written by hand, unordered, so the root is not the first row.
    MemTable rules = ruleTableLayout();
    addRule(rules, u"A"_s, 10, u"A1"_s, u"1-2"_s);
    // The root row has level "0", order 0 and code "GER", but it is appended after A1.
    addRule(rules, u"0"_s, 0, u"GER"_s, u"A1"_s);
    // The packed table goes into the blob column as a hex literal, bypassing the store entirely.
    QVERIFY(m_db.run(u"update wwwKelumprojeto set regra = x'"_s +
                     QString::fromLatin1(packTable(rules, projectKey).toHex()) +
                     u"' where projr = 'SemRaiz_2'"_s));

    const auto opened = m_store->abreRegra(u"SemRaiz_2"_s);
    QVERIFY(opened);
    // The root stays at row 1, after A1, but comes back with its members emptied and its name
    // filled in.
    QCOMPARE(codes(opened->rules), (QStringList{u"A1"_s, u"GER"_s}));
    const MemTable& loaded = opened->rules;
    QCOMPARE(loaded.text(1, rule_field::members), QString());
    QCOMPARE(loaded.text(1, rule_field::name), u"Média Geral"_s);
}

void TestRuleStore::editorRoundTrip()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(u"Editor"_s, 3, 2);
    QVERIFY(m_store->abreRegra(u"Editor_3"_s));

    // Starts from the new sheet, whose row 0 is the root; the rows below are added out of level
    // order, and one has level "Z".
    MemTable copy = newRuleSheet();
    copy.setValue(0, rule_field::members, u"MAT"_s);
    addRule(copy, u"B"_s, 20, u"B1"_s, u"1-2-3"_s);
    addRule(copy, u"1"_s, 10, u"MAT"_s, u"A1-B1"_s);
    addRule(copy, u"A"_s, 10, u"A1"_s, u"4-5"_s);
    addRule(copy, u"Z"_s, 5, u"LIXO"_s, u"1"_s);
    const auto points = m_store->gravaEditor(u"Editor_3"_s, u"Editor"_s, copy);
    // 5 equals the two questions of A1 ("4-5") plus the three of B1 ("1-2-3"); the project column
    // is checked to hold the same value.
    QCOMPARE(points, std::optional<int>(5));
    QVERIFY(m_notifier.hasAviso(u"salvando ESPERE... Editorseg  SALVA"_s));
    QCOMPARE(m_notifier.lastAviso().text, u"regra:Editor     SALVA"_s);
    QCOMPARE(column(u"Editor_3"_s, u"pontos"_s).toInt(), 5);

    const auto reopened = m_store->abreRegra(u"Editor_3"_s);
    QVERIFY(reopened);
    QCOMPARE(reopened->points, 5);
    // On reopening, rows come back as GER, MAT, A1, B1 whatever order they were written in, and
    // the level "Z" row is absent.
    QCOMPARE(codes(reopened->rules), (QStringList{u"GER"_s, u"MAT"_s, u"A1"_s, u"B1"_s}));
    QCOMPARE(reopened->rules.text(3, rule_field::members), u"1-2-3"_s);
}

void TestRuleStore::basicRuleFollowsKeys()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(u"Basica"_s, 4, 2);
    auto sheets = openSheets(u"Basica"_s, u"Basica_4"_s);
    QVERIFY(sheets);
    // The hook is installed before gravaFolhas, which is expected to call it; the rule is then
    // checked straight from the database, not through the store.
    sheets->setBasicRuleRebuild([&] { m_store->salvaRegraBasico(u"Basica_4"_s, *sheets); });
    sheets->setKey(1, u"ABCDEABCDE"_s);
    sheets->setKey(2, u"EDCBA"_s);
    QVERIFY(sheets->gravaFolhas());

    const MemTable rules = storedRule(u"Basica_4"_s);
    // Keys of 10 and 5 letters give rules A with questions 1 to 10 and B with 1 to 5, a root over
    // both, and 10 + 5 = 15 points.
    QCOMPARE(codes(rules), (QStringList{u"GER"_s, u"A"_s, u"B"_s}));
    QCOMPARE(rules.text(0, rule_field::members), u"A-B"_s);
    QCOMPARE(rules.text(1, rule_field::members), u"1-2-3-4-5-6-7-8-9-10"_s);
    QCOMPARE(rules.text(2, rule_field::members), u"1-2-3-4-5"_s);
    QCOMPARE(column(u"Basica_4"_s, u"pontos"_s).toInt(), 15);
}

void TestRuleStore::allocationFollowsQuestionCount_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    QTest::newRow("grows") << 5 << 8;
    QTest::newRow("shrinks") << 8 << 3;
}

void TestRuleStore::allocationFollowsQuestionCount()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    QFETCH(int, before);
    QFETCH(int, after);

    // 10 + before gives 15 and 18, so each data row works on a project of its own.
    const int id = 10 + before;
    const QString reference = u"Aloca_"_s + QString::number(id);
    insertProject(u"Aloca"_s, id, 2);
    auto sheets = openSheets(u"Aloca"_s, reference);
    QVERIFY(sheets);
    // The length of sheet 2's key sets the question count; sheet letter 'B' is used throughout
    // this test for that same second sheet.
    sheets->setKey(2, QString(before, u'A'));

    auto loaded = carregaAloca(*sheets, AllocationPurpose::Load, u'B');
    QVERIFY(loaded);
    MemTable allocation = loaded.value();
    QCOMPARE(allocation.rowCount(), before);
    // The last row's padded question is three digits wide: "005" when before is 5, "008" when it
    // is 8.
    QCOMPARE(allocation.text(before - 1, allocation_field::paddedQuestion),
             QString::number(before).rightJustified(3, u'0'));
    QCOMPARE(allocation.text(0, allocation_field::sheet), u"B"_s);
    // Built at once into the sheet table.
    QCOMPARE(readAllocation(sheets->allocation(2)).value(), allocation);

    // Row 1 is inside the table in both data rows, before and after resizing (5 to 8, and 8 to 3),
    // so its code must survive either way.
    allocation.setValue(1, allocation_field::code, u"ALG_"_s);
    gravaAloca(*sheets, u'B', allocation);
    QVERIFY(sheets->gravaFolhas());

    auto reopened = openSheets(u"Aloca"_s, reference);
    QVERIFY(reopened);
    reopened->setKey(2, QString(after, u'A'));
    auto fitted = carregaAloca(*reopened, AllocationPurpose::Load, u'B');
    QVERIFY(fitted);
    QCOMPARE(fitted.value().rowCount(), after);
    QCOMPARE(fitted.value().text(1, allocation_field::code), u"ALG_"_s);
    // Unlike paddedQuestion, the question field is not padded: "8" or "3".
    QCOMPARE(fitted.value().text(after - 1, allocation_field::question), QString::number(after));
    QCOMPARE(readAllocation(reopened->allocation(2)).value(), fitted.value());
    // Sheet 1 was never keyed or allocated, so fitting sheet 2 must leave it empty.
    QVERIFY(readAllocation(reopened->allocation(1)).value().isEmpty());
}

void TestRuleStore::clearingAllocation()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(u"Limpa"_s, 30, 1);
    auto sheets = openSheets(u"Limpa"_s, u"Limpa_30"_s);
    QVERIFY(sheets);
    sheets->setKey(1, u"ABCD"_s);
    MemTable allocation = carregaAloca(*sheets, AllocationPurpose::Load, u'A').value();
    allocation.setValue(2, allocation_field::code, u"ALG_"_s);
    gravaAloca(*sheets, u'A', allocation);

    // The first answer declines, so the first limpaTudo returns empty and the saved allocation is
    // unchanged; the second answer confirms.
    m_notifier.scriptAnswers({false, true});
    QVERIFY(!limpaTudo(*sheets, u'A', m_notifier));
    QCOMPARE(readAllocation(sheets->allocation(1)).value(), allocation);
    const auto cleared = limpaTudo(*sheets, u'A', m_notifier);
    QVERIFY(cleared);
    // Four rows, one per letter of the key "ABCD", with the code set on row 2 now blank.
    QCOMPARE(cleared->rowCount(), 4);
    QCOMPARE(cleared->text(2, allocation_field::code), QString());
    QCOMPARE(readAllocation(sheets->allocation(1)).value(), *cleared);
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).at(0).text,
             u"Atenção, este procedimento apagará a folha Limpa_A\ndeseja continuar?"_s);
    // The project has only one sheet, so letter 'B' gives an empty result.
    QVERIFY(!limpaTudo(*sheets, u'B', m_notifier));
}

void TestRuleStore::reconstructionStoresAndEmptiesCorrection()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(u"Recon"_s, 40, 1);
    auto sheets = openSheets(u"Recon"_s, u"Recon_40"_s);
    QVERIFY(sheets);
    sheets->setKey(1, u"ABC"_s);
    MemTable allocation = carregaAloca(*sheets, AllocationPurpose::Load, u'A').value();
    // Rows 0 and 2 are coded and row 1 is left blank, which gives the incomplete-allocation notice
    // and a rule "XXX" whose members are "2", the one-based number of that uncoded question.
    for (int row : {0, 2}) {
        allocation.setValue(row, allocation_field::code, u"ALG_"_s);
        allocation.setValue(row, allocation_field::orderCode, u"s1001"_s);
    }
    gravaAloca(*sheets, u'A', allocation);

    QTemporaryDir folder;
    const QString projectFolder = folder.path() + u'/';
    // A correction file named after the reference, with content, in the project folder;
    // reconstruction is expected to leave it at size 0.
    QFile correction(projectFolder + u"Recon_40.corr"_s);
    QVERIFY(correction.open(QIODevice::WriteOnly));
    correction.write("resultado antigo");
    correction.close();

    // A single yes answers the question about erasing the current rule.
    m_notifier.scriptAnswers({true});
    QVERIFY(m_store->bmakeRegra(u"Recon_40"_s, *sheets, subjectsWithAlgebra(), false, true, projectFolder));
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).at(0).text,
             u"Atenção, este procedimento apagará a regra atual\ndeseja continuar?"_s);
    const auto modal = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    QCOMPARE(modal.size(), 1);
    QCOMPARE(modal.at(0).text, u"   Alocação incompleta, setores não localizados "_s);
    QVERIFY(m_notifier.hasAviso(u"Complete Alocação de folha."_s));

    const MemTable rules = storedRule(u"Recon_40"_s);
    QCOMPARE(codes(rules), (QStringList{u"GER"_s, u"MAT"_s, u"ALG_"_s, u"XXX"_s}));
    QCOMPARE(rules.text(3, rule_field::level), u"R"_s);
    QCOMPARE(rules.text(3, rule_field::members), u"2"_s);
    QCOMPARE(QFileInfo(correction.fileName()).size(), 0);
}

void TestRuleStore::reconstructionDeclined()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    insertProject(u"Recusa"_s, 41, 1);
    auto sheets = openSheets(u"Recusa"_s, u"Recusa_41"_s);
    QVERIFY(sheets);
    QVERIFY(m_store->abreRegra(u"Recusa_41"_s));
    // A byte snapshot of the packed rule, so the decline can be shown to leave the column
    // untouched.
    const QByteArray before = column(u"Recusa_41"_s, u"regra"_s).toByteArray();

    m_notifier.scriptAnswers({false});
    // The answer is no, so bmakeRegra returns false before anything is written; the project folder
    // is empty here.
    QVERIFY(!m_store->bmakeRegra(u"Recusa_41"_s, *sheets, subjectsWithAlgebra(), true, true, QString()));
    QCOMPARE(column(u"Recusa_41"_s, u"regra"_s).toByteArray(), before);
}

QTEST_GUILESS_MAIN(TestRuleStore)
#include "tst_rulestore.moc"
