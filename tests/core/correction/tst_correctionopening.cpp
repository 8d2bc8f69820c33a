/*
 * Tests the opening of a correction, CorrectionOpening::abreCorrecao, against a scratch database
 * project. init builds a fresh project for every test: two sheets with keys, a rule sheet worth 8
 * points, a roster of two students and a batch of four cards. The refusal test breaks that fixture
 * one check at a time, from the last check back to the chosen one. Other tests check the loaded
 * CorrectionInput, with and without booklets and essay, a rule code that clashes with a result
 * column, the card counts of verifica, and stampCorrection. reopenProject has to be called after
 * anything changes the catalogue, because open() reads m_context.
 */
#include "core/batch/BatchStore.h"
#include "core/batch/ProjectBatch.h"
#include "core/codecs/TimeStamp.h"
#include "core/config/Settings.h"
#include "core/correction/CorrectionOpening.h"
#include "core/correction/opening/BatchVerify.h"
#include "core/correction/opening/CorrectionStamp.h"
#include "core/data/DataModule.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/BookletTable.h"
#include "core/project/Catalogue.h"
#include "core/project/SheetSet.h"
#include "core/roster/RosterSchema.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleSheet.h"
#include "core/rules/RuleStore.h"
#include "support/DatabaseTestCase.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::correction;

namespace {

// The same key is given to every installation context here, so the sheets and rules stored by one
// are readable by the others.
const QByteArray kProjectKey = QByteArrayLiteral("chave dos projetos do teste");
const QString kClient = QStringLiteral("77");
const QString kReference = QStringLiteral("Prova_1");
const QString kBatch = QStringLiteral("Prova_1_lote");
const QString kRoster = QStringLiteral("cad_turma");

// The faults the opening checks for, in the order it checks them.
enum Fault
{
    // The refusal test compares faults with < and >, so these values must stay in check order,
    // starting at 1.
    NoConnection = 1,
    NoProject,
    NoPoints,
    BatchMismatch,
    EmptyBatch,
    RootOnlyRule,
    SheetWithoutQuestions,
    InconsistentRule,
};

// Sheet A: questions 1-5 to MAT; sheet B: questions 1-3 (or `sheetB`) to POR.
MemTable ruleSheet(const QString& sheetA = QStringLiteral("1-2-3-4-5"),
                   const QString& sheetB = QStringLiteral("1-2-3"))
{
    // The root row lists the two subject codes as its members, and each appended row gives a sheet
    // letter, a code, a name and its question numbers.
    MemTable rules = rules::newRuleSheet();
    rules.setValue(rules::rootRow(rules), rules::rule_field::members, QStringLiteral("MAT-POR"));
    rules::appendRuleRow(
        rules, {QStringLiteral("A"), 1, QStringLiteral("MAT"), QStringLiteral("Matemática"), 0, sheetA});
    rules::appendRuleRow(
        rules, {QStringLiteral("B"), 2, QStringLiteral("POR"), QStringLiteral("Português"), 0, sheetB});
    return rules;
}

} // namespace

class TestCorrectionOpening : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void refusesAtTheFirstFailingCheck_data();
    void refusesAtTheFirstFailingCheck();
    void refusesAStoredCodeMeetingAResultColumn();
    void loadsTheStoredProject();
    void loadsTheBookletTablesWhenBookletsAreOn();
    void essayLetsASheetWithoutQuestionsOpen();
    void verifyCountsCardsAndRepeatedNumbers();
    void closingStampsOnlyTheProjectCorrected();

private:
    Opening open();
    void reopenProject();
    void storeRules(const MemTable& rules);
    void insertCard(const QString& na, const QString& ngi, const QString& cad, const QString& a,
                    const QString& b);

    // m_notifier and m_module are references taken from m_db, so m_db must stay declared before
    // them to be built first.
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<project::SheetSet> m_sheets;
    std::unique_ptr<rules::RuleStore> m_rules;
    project::ProjectContext m_context;
};

void TestCorrectionOpening::initTestCase()
{
    // The database is started only when one is available; init then requires it to be started, so
    // no test runs without it.
    if (test::DatabaseTestCase::available())
        CORVELA_START_DATABASE(m_db, ScratchConnected);
}

// Project "Prova" with sheet A of five questions and sheet B of three, its rule sheet, a roster
// of two students, and a batch of three cards: one of a stranger, two of the same student, stored
// out of order.
void TestCorrectionOpening::init()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    m_notifier.clear();
    // A test may have left the data role on a block that cannot log in.
    m_module->connections().setBlock(data::Role::Data, m_db.block());
    QVERIFY(m_module->conecta(data::Role::Data));
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // A new settings file in a new temporary folder for each test, so catalogue paths never carry
    // over between tests.
    m_settings = std::make_unique<Settings>(m_folder->filePath(QStringLiteral("corvela.ini")));
    QVERIFY(m_db.createCatalogue());
    // The client code matches kClient, which the catalogue, the batch layout and the opening are
    // all given.
    const Status built = test::SmallProject()
                             .client(QStringLiteral("77"))
                             .sheets(2)
                             .column(QStringLiteral("descr"), QStringLiteral("Prova bimestral"))
                             .column(QStringLiteral("cadastro"), QStringLiteral("turma"))
                             .column(QStringLiteral("r"), QStringLiteral("M"))
                             .build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
    m_sheets = std::make_unique<project::SheetSet>(
        test::installationContext(*m_module, m_notifier, {.projectKey = kProjectKey}));
    QVERIFY(m_sheets->abreFolhas(QStringLiteral("Prova"), kReference));
    // Sheet A's key has five answers and sheet B's three, which gives the 8 points checked after
    // the reopen.
    m_sheets->setKey(1, QStringLiteral("ABCDE"));
    m_sheets->setKey(2, QStringLiteral("AB+"));
    QVERIFY(m_sheets->gravaFolhas());
    m_rules = std::make_unique<rules::RuleStore>(
        test::installationContext(*m_module, m_notifier, {.projectKey = kProjectKey}));
    storeRules(ruleSheet());
    reopenProject();
    QCOMPARE(m_context.points, 8);

    // The roster is dropped and rebuilt each time, so every test starts with exactly Ana (001) and
    // Bia (002).
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kRoster));
    QVERIFY(m_db.run(roster::rosterTemplate(kRoster)));
    QVERIFY(
        m_db.run(QStringLiteral("insert into ") + kRoster +
                 QStringLiteral(" (nome, na, numero, fr, gr, sl) values ('Ana', '001', '11', 'Cent', '9', "
                                "'A'), ('Bia', '002', '12', 'Sul', '8', 'B')")));
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kBatch));
    // The batch table is created from the project's layout, which provides the Prova_A and Prova_B
    // answer columns the cards fill.
    QVERIFY(batch::BatchStore(test::installationContext(*m_module, m_notifier))
                .abreLote(batch::projectBatchLayout(m_context, *m_sheets, kClient), 1)
                .ok());
    // Cards are inserted out of order on purpose: 009 is not on the roster, and 002 has two cards,
    // the second with no sheet A answers.
    insertCard(QStringLiteral("002"), QStringLiteral("g2a"), QStringLiteral("1000000000"),
               QStringLiteral("ABCDA"), QStringLiteral("ABC"));
    insertCard(QStringLiteral("009"), QStringLiteral("g9"), QStringLiteral("2100000000"),
               QStringLiteral("EEEEE"), QStringLiteral("A"));
    insertCard(QStringLiteral("001"), QStringLiteral("g1"), QStringLiteral("0000000000"),
               QStringLiteral("ABCDE"), QStringLiteral("CCC"));
    insertCard(QStringLiteral("002"), QStringLiteral("g2b"), QStringLiteral("1000000000"), QString(),
               QStringLiteral("AAA"));
}

void TestCorrectionOpening::insertCard(const QString& na, const QString& ngi, const QString& cad,
                                       const QString& a, const QString& b)
{
    // QString::arg fills %1 to %6 in argument order, so kBatch names the table and the rest are
    // the card's values.
    QVERIFY(m_db.run(QStringLiteral("insert into %1 (na, ngi, cad, Prova_A, Prova_B) values ('%2', '%3', "
                                    "'%4', '%5', '%6')")
                         .arg(kBatch, na, ngi, cad, a, b)));
}

void TestCorrectionOpening::storeRules(const MemTable& rules)
{
    // Each stored rule sheet is saved with 8 points, whatever its rows say.
    QVERIFY(m_rules->gravaRegraEPontos(kReference, rules, 8).ok());
}

// The project as the catalogue has it now, as opening it on the project screen gives it.
void TestCorrectionOpening::reopenProject()
{
    // The catalogue gets the settings, the client code and the temporary folder with a trailing
    // slash; the loaded folder is this path plus the reference.
    project::Catalogue catalogue(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = kClient}),
        m_folder->path() + u'/');
    auto opened = catalogue.abre(kReference);
    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    m_context = opened.value();
}

Opening TestCorrectionOpening::open()
{
    // The opening reads the current m_context, sheets and rule store through pointers, so it sees
    // any change made to them before the call.
    return CorrectionOpening(test::installationContext(*m_module, m_notifier,
                                                       {.settings = m_settings.get(), .clientCode = kClient}))
        .abreCorrecao({&m_context, m_sheets.get(), m_rules.get()});
}

void TestCorrectionOpening::refusesAtTheFirstFailingCheck_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Notice::Span>("span");
    QTest::addColumn<QString>("caption");

    // A non-empty caption marks a refusal shown as a dialog; only the batch structure and
    // inconsistent rule rows have one.
    QTest::newRow("data connection") << int(NoConnection) << "sem conexão dados" << Notice::ShortRead
                                     << QString();
    QTest::newRow("no project") << int(NoProject) << "Não existe projeto associado. Use Novo"
                                << Notice::ShortRead << QString();
    QTest::newRow("no points") << int(NoPoints) << "Defina gabaritos de folha antes de corrigir"
                               << Notice::Read << QString();
    QTest::newRow("batch structure") << int(BatchMismatch) << "problema na abertura do lote"
                                     << Notice::UntilReplaced << kBatch;
    QTest::newRow("empty batch") << int(EmptyBatch) << "Lote esta vazio" << Notice::LongRead << QString();
    QTest::newRow("rule of the root alone")
        << int(RootOnlyRule) << "Realize setorização de Matérias" << Notice::ShortRead << QString();
    QTest::newRow("sheet without questions")
        << int(SheetWithoutQuestions) << "definir alternativas para folha=Prova_B" << Notice::ShortRead
        << QString();
    QTest::newRow("rule and keys disagree")
        << int(InconsistentRule) << "regra inconsistente, verifique setorização" << Notice::UntilReplaced
        << "atenção erro";
}

// Each row sets up its own fault and every fault checked after it, so the refusal seen must be the
// first in the order of the checks.
void TestCorrectionOpening::refusesAtTheFirstFailingCheck()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    QFETCH(Notice::Span, span);
    QFETCH(QString, caption);

    // The rule sheet of the root alone already breaks the question points.
    if (fault > RootOnlyRule)
        storeRules(ruleSheet(QStringLiteral("1-2-3"), QStringLiteral("1-2-3")));
    // Rows from SheetWithoutQuestions down clear sheet B's key, leaving that sheet with no
    // questions.
    if (fault <= SheetWithoutQuestions)
        m_sheets->setKey(2, QString());
    // From RootOnlyRule down, a rule sheet with only its root replaces the one stored above.
    if (fault <= RootOnlyRule)
        storeRules(rules::newRuleSheet());
    // Removing all cards gives the empty batch fault, and every earlier row keeps it.
    if (fault <= EmptyBatch)
        QVERIFY(m_db.run(QStringLiteral("delete from ") + kBatch));
    // Narrowing Prova_A makes the table differ from the batch layout, so the structure check fails
    // before the emptiness check.
    if (fault <= BatchMismatch)
        QVERIFY(
            m_db.run(QStringLiteral("alter table ") + kBatch + QStringLiteral(" modify Prova_A varchar(2)")));
    // Points are zeroed only in the context held in memory; the stored project is left with 8.
    if (fault <= NoPoints)
        m_context.points = 0;

    // A block whose password is wrong makes the data connection fail; init sets the right block
    // again for the next test.
    if (fault == NoConnection)
        m_module->connections().setBlock(data::Role::Data, m_db.block(QStringLiteral("senha errada")));
    // For NoProject the opening gets an empty input, with no context, sheets or rules, instead of
    // the fixture's.
    const Opening opening = fault == NoProject
                                ? CorrectionOpening(test::installationContext(*m_module, m_notifier,
                                                                              {.settings = m_settings.get(),
                                                                               .clientCode = kClient}))
                                      .abreCorrecao({})
                                : open();
    QVERIFY(!opening.ok());
    QCOMPARE(opening.refusal.message, message);
    QCOMPARE(opening.refusal.dialogCaption, caption);
    QCOMPARE(opening.refusal.isDialog(), !caption.isEmpty());
    // Dialog refusals carry a caption rather than a notice, so kind and span are checked only for
    // the others.
    if (!opening.refusal.isDialog()) {
        QCOMPARE(opening.refusal.notice().kind, Notice::Error);
        QCOMPARE(opening.refusal.notice().span, span);
    }
}

// A rule sheet stored before codes were checked: its code "Rank" would meet the student table's
// column, so the run is refused here instead of failing on the table.
void TestCorrectionOpening::refusesAStoredCodeMeetingAResultColumn()
{
    // POR becomes Rank and the root's members follow, so the name clash is the only thing wrong
    // with the rule sheet.
    MemTable rules = ruleSheet();
    for (int row = 0; row < rules.rowCount(); ++row)
        if (rules.text(row, rules::rule_field::code) == u"POR")
            rules.setValue(row, rules::rule_field::code, QStringLiteral("Rank"));
    rules.setValue(rules::rootRow(rules), rules::rule_field::members, QStringLiteral("MAT-Rank"));
    storeRules(rules);

    const Opening opening = open();
    QVERIFY(!opening.ok());
    QCOMPARE(opening.refusal.message,
             QStringLiteral("código Rank coincide com a coluna rank das tabelas de resultado"));
    QCOMPARE(opening.refusal.notice().kind, Notice::Error);
}

void TestCorrectionOpening::loadsTheStoredProject()
{
    const Opening opening = open();
    QVERIFY2(opening.ok(), qPrintable(opening.refusal.message));
    const CorrectionInput& input = *opening.input;
    QCOMPARE(input.proj, QStringLiteral("Prova"));
    QCOMPARE(input.projr, kReference);
    QCOMPARE(input.description, QStringLiteral("Prova bimestral"));
    QCOMPARE(input.points, 8);
    // Booklets and essay are both off in init's project, so each sheet's booklet table stays
    // empty.
    QVERIFY(!input.booklets);
    QVERIFY(!input.essay);
    QCOMPARE(input.folder, m_folder->path() + QStringLiteral("/Prova_1/"));

    QCOMPARE(input.sheets.size(), 2);
    QCOMPARE(input.sheets.at(0).letter, QChar(u'A'));
    QCOMPARE(input.sheets.at(0).column, QStringLiteral("Prova_A"));
    QCOMPARE(input.sheets.at(0).questions, 5);
    QCOMPARE(input.sheets.at(0).key, QStringLiteral("ABCDE"));
    QCOMPARE(input.sheets.at(1).letter, QChar(u'B'));
    QCOMPARE(input.sheets.at(1).column, QStringLiteral("Prova_B"));
    QCOMPARE(input.sheets.at(1).questions, 3);
    QCOMPARE(input.sheets.at(1).key, QStringLiteral("AB+"));
    QVERIFY(input.sheets.at(0).booklet.isEmpty());

    QStringList codes;
    for (int row = 0; row < input.rules.rowCount(); ++row)
        codes << input.rules.text(row, rules::rule_field::code) + u':' +
                     input.rules.text(row, rules::rule_field::members);
    // The root row GER comes first, listing the subjects, followed by each subject's question
    // numbers.
    QCOMPARE(codes, (QStringList{"GER:MAT-POR", "MAT:1-2-3-4-5", "POR:1-2-3"}));

    // The roster is keyed by student number and has only the two enrolled students, while the
    // stranger's card 009 is still loaded below.
    QCOMPARE(input.roster.size(), 2);
    const StudentInfo bia = input.roster.value(QStringLiteral("002"));
    QCOMPARE((QStringList{bia.nome, bia.numero, bia.fr, bia.gr, bia.sl}),
             (QStringList{"Bia", "12", "Sul", "8", "B"}));

    QStringList cards;
    for (const CardInput& card : input.cards)
        cards << QStringList{card.na, card.ngi, card.cad, card.answers.join(u'|')}.join(u' ');
    // Cards come back ordered by number and then by ngi, not in the order they were inserted.
    QCOMPARE(cards, (QStringList{"001 g1 0000000000 ABCDE|CCC", "002 g2a 1000000000 ABCDA|ABC",
                                 "002 g2b 1000000000 |AAA", "009 g9 2100000000 EEEEE|A"}));
}

void TestCorrectionOpening::loadsTheBookletTablesWhenBookletsAreOn()
{
    // One scripted answer of true is queued for the notifier before booklets are switched on.
    m_notifier.scriptAnswers({true});
    QVERIFY(m_sheets->ativaCadernos(true));
    MemTable& booklet = m_sheets->booklet();
    // Row 0 of the booklet table is given position 4 and letter D under booklet 2, to check that
    // the stored values reach the input.
    booklet.setValue(0, project::positionField(2), 4);
    booklet.setValue(0, project::letterField(2), QStringLiteral("D"));
    QVERIFY(m_sheets->gravaCadernos());
    // The catalogue is read again so that m_context has booklets on before the opening.
    reopenProject();

    const Opening opening = open();
    QVERIFY2(opening.ok(), qPrintable(opening.refusal.message));
    const CorrectionInput& input = *opening.input;
    QVERIFY(input.booklets);
    // Each sheet's booklet table has one row per question: five for A and three for B.
    QCOMPARE(input.sheets.at(0).booklet.rowCount(), 5);
    QCOMPARE(input.sheets.at(0).booklet.integer(0, project::positionField(2)), 4);
    QCOMPARE(input.sheets.at(0).booklet.text(0, project::letterField(2)), QStringLiteral("D"));
    QCOMPARE(input.sheets.at(1).booklet.rowCount(), 3);
}

// The essay's points are not questions of a sheet: a project whose only other questions are on
// sheet A opens with an empty sheet B, and each card brings its essay data.
void TestCorrectionOpening::essayLetsASheetWithoutQuestionsOpen()
{
    // Setting conf to 'R' on the project rows turns the essay on, as m_context.essay shows after
    // the reopen.
    QVERIFY(m_db.run(QStringLiteral("update wwwKelumprojeto set conf='R'")));
    MemTable rules = ruleSheet(QStringLiteral("1-2-3-4-5"), QString());
    rules::addEssay(rules);
    storeRules(rules);
    m_sheets->setKey(2, QString());
    reopenProject();
    QVERIFY(m_context.essay);
    // The batch is opened again with the essay on, so its layout now has the redacao column
    // updated below.
    QVERIFY(batch::BatchStore(test::installationContext(*m_module, m_notifier))
                .abreLote(batch::projectBatchLayout(m_context, *m_sheets, kClient), 1)
                .ok());
    QVERIFY(
        m_db.run(QStringLiteral("update ") + kBatch + QStringLiteral(" set redacao='9A5' where na='001'")));

    const Opening opening = open();
    QVERIFY2(opening.ok(), qPrintable(opening.refusal.message));
    QVERIFY(opening.input->essay);
    QCOMPARE(opening.input->sheets.at(1).questions, 0);
    // The first card is student 001 because of the ordering, and it carries the essay value
    // written for that student.
    QCOMPARE(opening.input->cards.front().essay, QStringLiteral("9A5"));
}

void TestCorrectionOpening::verifyCountsCardsAndRepeatedNumbers()
{
    // Two more cards for 009 make six cards in all, with two numbers repeated: 002 twice and 009
    // three times.
    insertCard(QStringLiteral("009"), QStringLiteral("g9b"), QString(), QString(), QString());
    insertCard(QStringLiteral("009"), QStringLiteral("g9c"), QString(), QString(), QString());
    auto lines = verifica(*m_module, kReference);
    QVERIFY2(lines.ok(), qPrintable(lines.error()));
    QCOMPARE(lines.value(), (QStringList{"CONTAGEM DE LOTE", "", "Lote qta =6", "Rp lote qta =2",
                                         "-----------------------------", "Abre qta =6", "Rp abre qta =2"}));
}

void TestCorrectionOpening::closingStampsOnlyTheProjectCorrected()
{
    // A second project row with zeroed nfac shows whether stamping touches any row other than the
    // reference's.
    QVERIFY(
        m_db.run(QStringLiteral("insert into wwwKelumprojeto (id, atv, proj, projr, nfac) values (2, 'A', "
                                "'Outra', 'Outra_2', '0000000000')")));
    const QDateTime moment(QDate(2026, 3, 14), QTime(12, 0));
    // The stamp is written into nfac of the row whose reference is Prova_1, as the next check
    // reads it.
    QVERIFY(stampCorrection(*m_module, kReference, moment).ok());
    // 14/03/2026 is day 46095 (B40F) after 30/12/1899; noon is half a day, 5 000 000 (4C4B40).
    QCOMPARE(m_db.value(QStringLiteral("select nfac from wwwKelumprojeto where id=1")).toString(),
             QStringLiteral("B40F4C4B40"));
    // The other project's nfac must still be all zeros.
    QCOMPARE(m_db.value(QStringLiteral("select nfac from wwwKelumprojeto where id=2")).toString(),
             QStringLiteral("0000000000"));
}

QTEST_GUILESS_MAIN(TestCorrectionOpening)
#include "tst_correctionopening.moc"
