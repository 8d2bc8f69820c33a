/*
 * Tests AllocationScreen, the screen where sectors are painted onto a sheet's questions, the
 * allocation is saved with Grava and the project's rule is rebuilt from it; also tests
 * BasicRulePanel. Each case gets, from init, a fresh database project with two sheets keyed by
 * keyA and keyB. It also gets a fresh subjects table holding MAT, FIS and the MAT sector ALG, plus
 * a RuleStore, and the same project key serves both the RuleStore and the SheetSet. Cases drive
 * the screen with button clicks and simulated strokes. Questions the screen asks are answered
 * through the notifier's scripted answers, and results are read back from the stored rule, the
 * stored allocation and the notifier's entries. The screen holds references to the sheets, cursor,
 * catalogue, rules, module and settings, so init must build them before openScreen, and cleanup
 * destroys the screen first.
 */
#include "core/common/WinColour.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/ProjectContext.h"
#include "core/project/SheetSet.h"
#include "core/rules/Allocation.h"
#include "core/rules/AllocationPaint.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleStore.h"
#include "core/subjects/SubjectCatalogue.h"
#include "core/subjects/SubjectForm.h"
#include "gui/project/SheetCursor.h"
#include "gui/rules/AllocationCanvas.h"
#include "gui/rules/AllocationScreen.h"
#include "gui/rules/BasicRulePanel.h"
#include "support/DatabaseTestCase.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::project;
using namespace corvela::rules;
using Kind = RecordingNotifier::Kind;

namespace {

// Reopening the project's sheets and rule needs this same key, which is why openSheets and the
// RuleStore both pass it.
const QByteArray projectKey = QByteArrayLiteral("chave dos projetos");
// The project reference joins this with the case number, as in "Prova_3".
const QString projectName = QStringLiteral("Prova");
// Sheet A has 12 questions, sheet B 5.
const QString keyA = QStringLiteral("ABCDEABCDEAB");
// Each key letter is one question, so sheet A has 12 questions and sheet B has 5.
const QString keyB = QStringLiteral("EDCBA");

// Held as win_colour integers, so they compare directly with a rule row's colour field.
const int blue = win_colour::fromRgb(0, 128, 255);
const int red = win_colour::fromRgb(255, 0, 0);
const int green = win_colour::fromRgb(0, 221, 0);

// The exact confirmation text the rule rebuild asks. Cases compare the recorded questions against
// it.
const QString rebuildQuestion =
    QStringLiteral("Atenção, este procedimento apagará a regra atual\ndeseja continuar?");

// The short name is built as "<code> curto". That is the name the sector list and the subject rule
// rows show.
subjects::SubjectForm subjectForm(const QString& code, const QString& ord, int cor)
{
    subjects::SubjectForm form;
    form.ord = ord;
    form.codM = code;
    form.nomeCurto = code + QStringLiteral(" curto");
    form.nome = code + QStringLiteral(" completo");
    form.cor = cor;
    return form;
}

// Keeps the given subject as the owner and adds the sector code. The short name is replaced by
// "<code> setor", so ALG is listed as "ALG setor" under MAT.
subjects::SubjectForm sectorForm(const QString& subject, const QString& code, const QString& ord, int cor)
{
    subjects::SubjectForm form = subjectForm(subject, ord, cor);
    form.kind = subjects::SubjectForm::Kind::Sector;
    form.codS = code;
    form.nomeCurto = code + QStringLiteral(" setor");
    return form;
}

// The questions of an allocation and their sector codes, as "question:code".
QStringList codes(const MemTable& allocation)
{
    // An unallocated question shows as "7:", with nothing after the colon.
    QStringList lines;
    for (int row = 0; row < allocation.rowCount(); ++row)
        lines << allocation.text(row, allocation_field::question) + u':' +
                     allocation.text(row, allocation_field::code);
    return lines;
}

// Builds expectations in the same "question:code" form. When first is greater than last, the list
// is empty.
QStringList codes(int first, int last, const QString& code)
{
    QStringList lines;
    for (int q = first; q <= last; ++q)
        lines << QString::number(q) + u':' + code;
    return lines;
}

// Every rule row as "level|code|name|members|colour", sorted.
QStringList ruleRows(const MemTable& rules)
{
    // Sorting makes comparisons independent of the order in which the store returns its rows.
    QStringList lines;
    for (int row = 0; row < rules.rowCount(); ++row)
        lines << QStringList{rules.text(row, rule_field::level), rules.text(row, rule_field::code),
                             rules.text(row, rule_field::name), rules.text(row, rule_field::members),
                             QString::number(rules.integer(row, rule_field::colour))}
                     .join(u'|');
    lines.sort();
    return lines;
}

// One expected row in the format ruleRows produces, so the two can be compared line by line.
QString ruleRow(const QString& level, const QString& code, const QString& name, const QString& members,
                int colour)
{
    return QStringList{level, code, name, members, QString::number(colour)}.join(u'|');
}

} // namespace

class TestAllocationScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choosingASector();
    void painting_data();
    void painting();
    void sheetListFollowsTheCursor();
    void gravaRebuildsTheRule_data();
    void gravaRebuildsTheRule();
    void unallocatedQuestions();
    void withoutAutomaticRules_data();
    void withoutAutomaticRules();
    void closing_data();
    void closing();
    void limpaTudo_data();
    void limpaTudo();
    void basicPanel();

private:
    // m_id rises in every init, so each case has its own project, settings file and correction
    // file.
    QString reference() const { return projectName + u'_' + QString::number(m_id); }
    QString correctionFile() const { return m_dir.path() + u'/' + reference() + QStringLiteral(".corr"); }
    std::unique_ptr<SheetSet> openSheets();
    void openScreen(bool essay);
    void chooseSector(const QString& code);
    // Presses the left button on the first question, passes over the others, lets go on the last.
    void paint(const QList<int>& questions);
    void paintRange(const QString& code, int first, int last);
    MemTable storedRules();

    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    int m_id = 0;
    // Bound to the notifier that m_db owns, so the recorded notices are the same ones the screen
    // and stores write to.
    RecordingNotifier& m_notifier = m_db.notifier();
    // A reference to the pointer, not to the module, so it follows the module that init reconnects
    // for each case.
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<SheetSet> m_sheets;
    std::unique_ptr<subjects::SubjectCatalogue> m_catalogue;
    std::unique_ptr<RuleStore> m_rules;
    // Shared by the screen and the test. Moving it from the test must show up in the screen's
    // sheet list.
    SheetCursor m_cursor;
    std::unique_ptr<AllocationScreen> m_screen;
};

void TestAllocationScreen::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without a database the suite starts nothing here. init then stops each case through its
    // database check.
    if (!test::DatabaseTestCase::available())
        return;
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.createCatalogue());
}

// Every case works on a fresh two-sheet project with its keys and on a fresh subjects table with
// two subjects: MAT (sectors MAT_ and ALG_) and FIS (sector FIS_).
void TestAllocationScreen::init()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    m_notifier.clear();
    QVERIFY(m_db.connectModule());

    ++m_id;
    // A new settings file per case, so a RegraAuto flag written by one case does not reach the
    // next one.
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("corvela%1.ini").arg(m_id)));
    // Builds the two-sheet project in the database. The keys set next decide how many questions
    // each sheet has.
    const Status built = test::SmallProject(projectName, m_id).sheets(2).build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
    m_sheets = openSheets();
    QVERIFY(m_sheets);
    m_sheets->setKey(1, keyA);
    m_sheets->setKey(2, keyB);
    // Saves the keys, so the screen and any SheetSet reopened later see 12 and 5 questions.
    QVERIFY(m_sheets->gravaFolhas());
    m_cursor.setSheets(m_sheets.get());

    // Dropping the table leaves the catalogue with only the three entries below.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS materia")));
    m_catalogue = std::make_unique<subjects::SubjectCatalogue>(
        test::installationContext(*m_module, m_notifier), [](int) {});
    QVERIFY(m_catalogue->abreMateria(subjects::SubjectCatalogue::Listing::Subjects));
    // The ord values 1000, 2000 and 1002 set the order of the sector list, which is MAT, ALG, then
    // FIS.
    QVERIFY(m_catalogue->grava(subjectForm(QStringLiteral("MAT"), QStringLiteral("1000"), blue)));
    QVERIFY(m_catalogue->grava(subjectForm(QStringLiteral("FIS"), QStringLiteral("2000"), red)));
    QVERIFY(m_catalogue->grava(
        sectorForm(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("1002"), green)));
    m_rules = std::make_unique<RuleStore>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    // Cleared last, so the notices from this setup do not count in the cases.
    m_notifier.clear();
}

void TestAllocationScreen::cleanup()
{
    // The screen goes first, since it refers to everything below. The cursor is detached before
    // the sheets it points to are destroyed.
    m_screen.reset();
    m_cursor.setSheets(nullptr);
    m_sheets.reset();
    m_rules.reset();
    m_catalogue.reset();
    m_settings.reset();
    m_db.disconnectModule();
}

std::unique_ptr<SheetSet> TestAllocationScreen::openSheets()
{
    auto sheets = std::make_unique<SheetSet>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    // Returns null when the project cannot be opened. closing uses this to read back what was
    // actually stored.
    if (!sheets->abreFolhas(projectName, reference()))
        return nullptr;
    return sheets;
}

void TestAllocationScreen::openScreen(bool essay)
{
    m_screen = std::make_unique<AllocationScreen>(*m_sheets, m_cursor, *m_catalogue, *m_rules, *m_module,
                                                  *m_settings, m_notifier, nullptr);
    m_screen->resize(900, 560);
    ProjectContext project;
    project.proj = projectName;
    project.projr = reference();
    project.essay = essay;
    project.sheets = 2;
    // The folder ends with a slash, since the correction file is looked for inside it.
    project.folder = m_dir.path() + u'/';
    m_screen->abre(project);
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void TestAllocationScreen::chooseSector(const QString& code)
{
    QListWidget* list = m_screen->sectorList();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().startsWith(code + u' '))
            return list->setCurrentRow(row);
    // Reached only when no listed item starts with the code.
    QFAIL(qPrintable(QStringLiteral("no sector ") + code));
}

void TestAllocationScreen::paint(const QList<int>& questions)
{
    AllocationCanvas* canvas = m_screen->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, canvas->cellRect(questions.first()).center());
    for (const int q : questions.sliced(1))
        QTest::mouseMove(canvas, canvas->cellRect(q).center());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, canvas->cellRect(questions.last()).center());
}

// Strokes over consecutive questions, first to last, after choosing the sector.
void TestAllocationScreen::paintRange(const QString& code, int first, int last)
{
    chooseSector(code);
    QList<int> questions;
    for (int q = first; q <= last; ++q)
        questions << q;
    paint(questions);
}

MemTable TestAllocationScreen::storedRules()
{
    const auto stored = m_rules->abreRegra(reference());
    // When the rule cannot be opened, an empty table comes back, so the comparisons fail on the
    // rows instead of aborting.
    return stored ? stored->rules : MemTable();
}

void TestAllocationScreen::choosingASector()
{
    openScreen(false);
    QStringList listed;
    for (int row = 0; row < m_screen->sectorList()->count(); ++row)
        listed << m_screen->sectorList()->item(row)->text();
    // The general sector is never painted with.
    QCOMPARE(listed, (QStringList{QStringLiteral("MAT_  MAT curto"), QStringLiteral("ALG_  ALG setor"),
                                  QStringLiteral("FIS_  FIS curto")}));

    chooseSector(QStringLiteral("ALG_"));
    // The sector's order code is its ord value with "s" in front, here "s1002". The name is the
    // sector's short name.
    QCOMPARE(m_screen->canvas()->paint(), (SectorPaint{QStringLiteral("ALG setor"), QStringLiteral("ALG_"),
                                                       QStringLiteral("s1002"), green}));
    QVERIFY(m_screen->paintLabel()->text().contains(QStringLiteral("ALG_")));

    m_screen->clearPaintButton()->click();
    // The clear button sets the empty paint and blanks the label.
    QCOMPARE(m_screen->canvas()->paint(), emptyPaint());
    QVERIFY(m_screen->paintLabel()->text().isEmpty());
}

void TestAllocationScreen::painting_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("lock on") << true;
    QTest::newRow("lock off") << false;
}

void TestAllocationScreen::painting()
{
    QFETCH(bool, locked);
    openScreen(false);
    QVERIFY(!m_screen->lockSwitch()->isChecked());
    // Grava is disabled until a stroke has actually changed the allocation.
    QVERIFY(!m_screen->gravaButton()->isEnabled());
    const QStringList before = codes(m_screen->allocation());
    QCOMPARE(before, codes(1, 12, QString()));

    QTest::mouseMove(m_screen->canvas(), m_screen->canvas()->cellRect(7).center());
    QCOMPARE(m_screen->questionLabel()->text(), QStringLiteral("questão 7"));
    // Sheet A ends at question 12.
    QTest::mouseMove(m_screen->canvas(), m_screen->canvas()->cellRect(13).center());
    QCOMPARE(m_screen->questionLabel()->text(), QString());

    m_screen->lockSwitch()->setChecked(locked);
    paintRange(QStringLiteral("MAT_"), 2, 4);
    // With the lock off the stroke writes nothing, so Grava stays disabled and the codes stay as
    // they were.
    QCOMPARE(m_screen->gravaButton()->isEnabled(), locked);
    const QStringList expected =
        locked ? codes(1, 1, QString()) + codes(2, 4, QStringLiteral("MAT_")) + codes(5, 12, QString())
               : before;
    QCOMPARE(codes(m_screen->allocation()), expected);

    // The empty paint takes a question out of its sector again.
    m_screen->clearPaintButton()->click();
    // Question 3 ends up unallocated in both rows: after the empty paint when the lock is on, and
    // because nothing was painted when it is off.
    paint({3});
    QCOMPARE(codes(m_screen->allocation()).at(2), QStringLiteral("3:"));
}

void TestAllocationScreen::sheetListFollowsTheCursor()
{
    openScreen(false);
    QCOMPARE(m_screen->sheetList()->count(), 2);
    QCOMPARE(m_screen->sheetList()->currentRow(), 0);

    QSignalSpy moved(&m_cursor, &SheetCursor::changed);
    m_screen->sheetList()->setCurrentRow(1);
    // Choosing a row in the list moves the shared cursor once, and the screen reloads sheet B's 5
    // questions.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(m_sheets->currentSheet(), 2);
    QCOMPARE(codes(m_screen->allocation()), codes(1, 5, QString()));
    QCOMPARE(m_screen->allocation().text(0, allocation_field::sheet), QStringLiteral("B"));

    // Another screen's letter button moves the same cursor.
    m_cursor.step(1);
    QCOMPARE(m_screen->sheetList()->currentRow(), 0);
    QCOMPARE(m_screen->allocation().rowCount(), 12);
    QCOMPARE(m_screen->allocation().text(0, allocation_field::sheet), QStringLiteral("A"));
}

void TestAllocationScreen::gravaRebuildsTheRule_data()
{
    QTest::addColumn<bool>("essay");
    QTest::newRow("no essay") << false;
    QTest::newRow("essay") << true;
}

void TestAllocationScreen::gravaRebuildsTheRule()
{
    QFETCH(bool, essay);
    {
        // Old content written before opening. After the rebuild the file must exist and be empty.
        QFile correction(correctionFile());
        QVERIFY(correction.open(QIODevice::WriteOnly));
        correction.write("correção antiga");
    }
    openScreen(essay);
    // The essay switch is shown only for essay projects.
    QCOMPARE(!m_screen->essaySwitch()->isHidden(), essay);
    // The settings file is new here, so automatic rules start on.
    QVERIFY(m_screen->autoRuleSwitch()->isChecked());
    m_screen->lockSwitch()->setChecked(true);

    // Sheet A: MAT_ 1-6, ALG_ 7-10, FIS_ 11-12, painted out of order; sheet B all FIS_.
    paintRange(QStringLiteral("FIS_"), 11, 12);
    paintRange(QStringLiteral("MAT_"), 1, 6);
    paintRange(QStringLiteral("ALG_"), 7, 10);
    // With automatic rules on, Grava asks the rebuild question. The scripted yes lets it rebuild.
    m_notifier.scriptAnswers({true});
    m_screen->gravaButton()->click();
    QVERIFY(!m_screen->gravaButton()->isEnabled());
    m_screen->sheetList()->setCurrentRow(1);
    paintRange(QStringLiteral("FIS_"), 1, 5);
    // Clearing here means the question checks below see only the second Grava.
    m_notifier.clear();
    m_notifier.scriptAnswers({true});
    m_screen->gravaButton()->click();

    const auto questions = m_notifier.entries(Kind::Pergunta);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.last().text, rebuildQuestion);
    // Zero means every question the screen asked had a scripted answer.
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);

    // The general row's members join the subject codes in ord order: MAT-FIS, with "-RED" added
    // when the project has an essay.
    const QString root = QStringLiteral("MAT-FIS") + (essay ? QStringLiteral("-RED") : QString());
    // The subject rows list their sectors, and the sheet rows list questions in ascending order,
    // even though 11 and 12 were painted before 1 to 6.
    QStringList expected{ruleRow(QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("Média Geral"),
                                 root, win_colour::fromRgb(107, 117, 148)),
                         ruleRow(QStringLiteral("1"), QStringLiteral("MAT"), QStringLiteral("MAT curto"),
                                 QStringLiteral("MAT_-ALG_"), blue),
                         ruleRow(QStringLiteral("1"), QStringLiteral("FIS"), QStringLiteral("FIS curto"),
                                 QStringLiteral("FIS_"), red),
                         ruleRow(QStringLiteral("A"), QStringLiteral("MAT_"), QStringLiteral("MAT curto"),
                                 QStringLiteral("1-2-3-4-5-6"), blue),
                         ruleRow(QStringLiteral("A"), QStringLiteral("ALG_"), QStringLiteral("ALG setor"),
                                 QStringLiteral("7-8-9-10"), green),
                         ruleRow(QStringLiteral("A"), QStringLiteral("FIS_"), QStringLiteral("FIS curto"),
                                 QStringLiteral("11-12"), red),
                         ruleRow(QStringLiteral("B"), QStringLiteral("FIS_"), QStringLiteral("FIS curto"),
                                 QStringLiteral("1-2-3-4-5"), red)};
    if (essay) {
        // An essay adds a level 2 RED row and five component rows at level R, each with members
        // "100".
        expected << ruleRow(QStringLiteral("2"), QStringLiteral("RED"), QStringLiteral("Redação"),
                            QStringLiteral("RED1-RED2-RED3-RED4-RED5"), red);
        for (int component = 1; component <= 5; ++component)
            expected << ruleRow(QStringLiteral("R"), QStringLiteral("RED%1").arg(component),
                                QStringLiteral("Redação Comp %1").arg(component), QStringLiteral("100"), red);
    }
    expected.sort();
    QCOMPARE(ruleRows(storedRules()), expected);
    // A complete allocation gives no warning about finishing the allocation.
    QVERIFY(!m_notifier.hasAviso(QStringLiteral("Complete Alocação de folha.")));
    QFile correction(correctionFile());
    QVERIFY(correction.exists());
    QCOMPARE(correction.size(), 0);
}

void TestAllocationScreen::unallocatedQuestions()
{
    openScreen(false);
    // Showing sheet B gives it its allocation, every question unallocated.
    m_screen->sheetList()->setCurrentRow(1);
    m_screen->sheetList()->setCurrentRow(0);
    m_screen->lockSwitch()->setChecked(true);
    paintRange(QStringLiteral("MAT_"), 1, 6);
    m_notifier.scriptAnswers({true});
    m_screen->gravaButton()->click();

    const QStringList rows = ruleRows(storedRules());
    QVERIFY(rows.contains(ruleRow(QStringLiteral("A"), QStringLiteral("MAT_"), QStringLiteral("MAT curto"),
                                  QStringLiteral("1-2-3-4-5-6"), blue)));
    // Questions left out of any sector go, per sheet, into an R row coded XXX with colour 0: 7 to
    // 12 on sheet A and 1 to 5 on sheet B.
    QVERIFY(rows.contains(ruleRow(QStringLiteral("R"), QStringLiteral("XXX"), QStringLiteral("não achei"),
                                  QStringLiteral("7-8-9-10-11-12"), 0)));
    QVERIFY(rows.contains(ruleRow(QStringLiteral("R"), QStringLiteral("XXX"), QStringLiteral("não achei"),
                                  QStringLiteral("1-2-3-4-5"), 0)));
    const auto modal = m_notifier.entries(Kind::AvisoModal);
    QCOMPARE(modal.size(), 1);
    // An incomplete allocation gives one modal notice and then a long error notice.
    QCOMPARE(modal.first().text, QStringLiteral("   Alocação incompleta, setores não localizados "));
    QCOMPARE(modal.first().caption, QStringLiteral("Verifique matérias"));
    const auto complete = m_notifier.lastAviso();
    QCOMPARE(complete.text, QStringLiteral("Complete Alocação de folha."));
    QCOMPARE(complete.notice, Notice::Error);
    QCOMPARE(complete.span, Notice::LongRead);
}

void TestAllocationScreen::withoutAutomaticRules_data()
{
    QTest::addColumn<bool>("rebuild");
    QTest::newRow("recontruir regra declined") << false;
    QTest::newRow("recontruir regra accepted") << true;
}

void TestAllocationScreen::withoutAutomaticRules()
{
    QFETCH(bool, rebuild);
    // Written before the screen opens, so the automatic rule switch starts off.
    m_settings->setFlag(Settings::config(), QStringLiteral("RegraAuto"), false);
    openScreen(false);
    QVERIFY(!m_screen->autoRuleSwitch()->isChecked());
    m_screen->lockSwitch()->setChecked(true);
    paintRange(QStringLiteral("FIS_"), 1, 12);
    // With automatic rules off, Grava asks nothing and saves only the allocation. The stored rule
    // holds a single row.
    m_screen->gravaButton()->click();
    QVERIFY(m_notifier.entries(Kind::Pergunta).isEmpty());
    QCOMPARE(codes(m_screen->allocation()), codes(1, 12, QStringLiteral("FIS_")));
    const QStringList rootOnly = ruleRows(storedRules());
    QCOMPARE(rootOnly.size(), 1);

    m_notifier.scriptAnswers({rebuild});
    // The rebuild button always asks. A no leaves the stored rule as it was, and a yes adds sheet
    // A's row with all 12 questions.
    m_screen->rebuildButton()->click();
    QCOMPARE(m_notifier.entries(Kind::Pergunta).size(), 1);
    QCOMPARE(m_notifier.entries(Kind::Pergunta).first().text, rebuildQuestion);
    const QStringList rows = ruleRows(storedRules());
    if (rebuild)
        QVERIFY(
            rows.contains(ruleRow(QStringLiteral("A"), QStringLiteral("FIS_"), QStringLiteral("FIS curto"),
                                  QStringLiteral("1-2-3-4-5-6-7-8-9-10-11-12"), red)));
    else
        QCOMPARE(rows, rootOnly);

    // The switch is the operator's setting and is remembered.
    m_screen->autoRuleSwitch()->setChecked(true);
    // A new Settings read from the same file shows that the switch writes the flag through to
    // disk.
    QVERIFY(Settings(m_settings->path()).flag(Settings::config(), QStringLiteral("RegraAuto")));
}

void TestAllocationScreen::closing_data()
{
    QTest::addColumn<bool>("grava");
    QTest::newRow("after Grava") << true;
    QTest::newRow("strokes only") << false;
}

void TestAllocationScreen::closing()
{
    QFETCH(bool, grava);
    // Automatic rules are off, so Grava saves without asking and needs no scripted answer.
    m_settings->setFlag(Settings::config(), QStringLiteral("RegraAuto"), false);
    openScreen(false);
    m_screen->lockSwitch()->setChecked(true);
    paintRange(QStringLiteral("ALG_"), 3, 5);
    if (grava)
        m_screen->gravaButton()->click();
    QSignalSpy closed(m_screen.get(), &AllocationScreen::closed);
    m_screen->closeButton()->click();
    QCOMPARE(closed.count(), 1);
    QVERIFY(m_screen->isHidden());

    const std::unique_ptr<SheetSet> reopened = openSheets();
    QVERIFY(reopened);
    // Read through a freshly opened SheetSet, so only what was stored counts. Strokes alone leave
    // the stored allocation empty, since closing does not save them.
    auto stored = storedAllocation(*reopened, 1);
    QVERIFY(stored);
    if (grava)
        QCOMPARE(codes(stored.value()),
                 codes(1, 2, QString()) + codes(3, 5, QStringLiteral("ALG_")) + codes(6, 12, QString()));
    else
        QVERIFY(stored.value().isEmpty());
}

void TestAllocationScreen::limpaTudo_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestAllocationScreen::limpaTudo()
{
    QFETCH(bool, answer);
    m_settings->setFlag(Settings::config(), QStringLiteral("RegraAuto"), false);
    openScreen(false);
    m_screen->lockSwitch()->setChecked(true);
    paintRange(QStringLiteral("MAT_"), 1, 12);
    m_screen->gravaButton()->click();

    m_notifier.scriptAnswers({answer});
    // The question names the sheet as "<project>_<letter>". A yes clears every question both on
    // screen and in storage; a no changes neither.
    m_screen->clearAllButton()->click();
    const auto questions = m_notifier.entries(Kind::Pergunta);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().text,
             QStringLiteral("Atenção, este procedimento apagará a folha Prova_A\ndeseja continuar?"));
    const QStringList expected = answer ? codes(1, 12, QString()) : codes(1, 12, QStringLiteral("MAT_"));
    QCOMPARE(codes(m_screen->allocation()), expected);
    auto stored = storedAllocation(*m_sheets, 1);
    QVERIFY(stored);
    QCOMPARE(codes(stored.value()), expected);
}

void TestAllocationScreen::basicPanel()
{
    // Changed in memory only, not saved, yet the basic rule built from this SheetSet lists 10
    // questions for sheet A.
    m_sheets->setKey(1, QStringLiteral("ABCDEABCDE"));
    QVERIFY(m_rules->salvaRegraBasico(reference(), *m_sheets));
    BasicRulePanel panel(*m_rules);
    QVERIFY(panel.abre(reference()));
    QVERIFY(panel.isVisible());
    // The summary has a general line with the sheet letters, then each sheet's letter and
    // questions, each block followed by an empty line.
    QCOMPARE(panel.summary()->toPlainText().split(u'\n'),
             (QStringList{QStringLiteral("GER   média geral"), QStringLiteral("A-B"), QString(),
                          QStringLiteral("folha A"), QStringLiteral("1-2-3-4-5-6-7-8-9-10"), QString(),
                          QStringLiteral("folha B"), QStringLiteral("1-2-3-4-5"), QString()}));

    QSignalSpy closed(&panel, &BasicRulePanel::closed);
    panel.closeButton()->click();
    QCOMPARE(closed.count(), 1);
    QVERIFY(panel.isHidden());

    // An unknown reference fails, keeps the panel hidden and leaves a notice.
    QVERIFY(!panel.abre(QStringLiteral("outro")));
    QVERIFY(panel.isHidden());
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("não localiza projeto"));
}

QTEST_MAIN(TestAllocationScreen)
#include "tst_allocationscreen.moc"
