/*
 * Drives the rule editor screen end to end against a scratch database. Each case builds a fresh
 * two-sheet project and opens it in a new RuleEditorScreen built over a RuleStore and a SheetSet.
 * It then clicks buttons and types into the grid, interval box, members box and item painter, and
 * checks three things: the working copy, the notices RecordingNotifier recorded, and what
 * RuleStore reads back. Questions the screen asks are answered from a script queued with
 * scriptAnswers before the triggering click. File dialogs are replaced by a chooser lambda that
 * logs each request and returns m_chosen, so file cases set m_chosen before clicking.
 */
#include "core/codecs/Lh5.h"
#include "core/codecs/PackedBlob.h"
#include "core/common/WinColour.h"
#include "core/data/DataModule.h"
#include "core/memtable/MemTableImage.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/SheetSet.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleModels.h"
#include "core/rules/RuleSheet.h"
#include "core/rules/RuleStore.h"
#include "gui/rules/IntervalBox.h"
#include "gui/rules/ItemPainter.h"
#include "gui/rules/NotePanel.h"
#include "gui/rules/RuleEditorScreen.h"
#include "gui/rules/RuleGridModel.h"
#include "gui/widgets/ColourChooser.h"
#include "support/DatabaseTestCase.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <memory>

using namespace corvela;
using namespace corvela::rules;

namespace {

// Key handed to both installation contexts in init, the one for the sheet set and the one for the
// rule store.
const QByteArray projectKey = QByteArrayLiteral("chave dos projetos");
const QString projectName = QStringLiteral("Prova");
const QString clientCode = QStringLiteral("00001");
// Error text the grid posts when a typed level is refused; modelEditedAndSaved expects it after
// typing q.
const QString refusedLevel = QStringLiteral("valores [0..9] ou [A..P]");

// The "exemplo" model has fourteen leaves of two questions each.
constexpr int ExemploRows = 23;
// 14 × 2 = 28, the total the calcula button reports for the unedited model.
constexpr int ExemploPoints = 28;

// A Kelum export: flags "&" (compressed) and blank (not enciphered), then the lh5-coded container.
QByteArray kelumFile(const QList<packed::Entry>& entries)
{
    // The container is built first so that its uncompressed length is known before it is coded.
    const QByteArray image = packed::containerImage(entries);
    QByteArray file;
    file.append(packed::FlagCompressed);
    file.append(packed::FlagPlain);
    char size[4];
    // The size field is the uncompressed container length as four little-endian bytes: a 300-byte
    // image gives 2C 01 00 00.
    qToLittleEndian(qint32(image.size()), size);
    file.append(size, 4);
    file.append(lh5::encode(image));
    return file;
}

// Takes the table by value and sorts that copy with orderRules, so a freshly built model can be
// compared with the screen's copy without changing the caller's table.
MemTable ordered(MemTable rules)
{
    orderRules(rules);
    return rules;
}

} // namespace

// Fixture whose screen, store and sheets are rebuilt for every case in init and torn down in
// cleanup, while m_root, m_db and m_id last for the whole run.
class TestRuleEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelEditedAndSaved();
    void interval_data();
    void interval();
    void intervalKeys();
    void clipboardKeys();
    void closing_data();
    void closing();
    void painter();
    void points_data();
    void points();
    void insere10DroppedOnSave();
    void ruleFiles();
    void kelumImport();

private:
    // Project reference for the current case, for example "Prova_3" in the third case, since init
    // bumps m_id before building the project.
    QString reference() const { return projectName + u'_' + QString::number(m_id); }
    // The screen's working table; edits change it immediately, and it reaches the store only on
    // save.
    const MemTable& copy() const { return m_screen->copy(); }
    // Row of the rule with this code in the copy, or -1 when there is none, as clipboardKeys
    // checks after deleting ING.
    int rowOf(const QString& code) const { return copy().find(rule_field::code, code); }
    void loadModel(RuleModel model);
    void select(int row, int column = RuleGridModel::Code);
    void gridKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    std::optional<StoredRule> reopen();

    // Scratch root for the run; CORVELA_ROOT points here, so rule files are created under it.
    QTemporaryDir m_root;
    test::DatabaseTestCase m_db;
    int m_id = 0;
    // Both references bind to parts of m_db during construction, which is why m_db is declared
    // above them.
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Recreated in init and destroyed in cleanup: the screen first, then the store, then the
    // sheets.
    std::unique_ptr<project::SheetSet> m_sheets;
    std::unique_ptr<RuleStore> m_store;
    std::unique_ptr<RuleEditorScreen> m_screen;
    // Path the stub chooser returns; it is cleared in init, so only file cases that set it get a
    // real path.
    QString m_chosen;
    // One entry per chooser call in each of the three lists, kept in step; ruleFiles and
    // kelumImport check them.
    QList<RuleEditorScreen::FileAction> m_actions;
    QStringList m_folders;
    QStringList m_names;
};

void TestRuleEditor::initTestCase()
{
    // Rule files go under the client's backup folder, here inside a scratch root.
    QVERIFY(m_root.isValid());
    // Set before the database or any store exists, so every later case sees it; ruleFiles expects
    // its file under Cliente00001/Backup00001 inside this root.
    qputenv("CORVELA_ROOT", (m_root.path() + u'/').toLocal8Bit());
    // Without a database server the fixture is never started, and init stops every case at its
    // started() check.
    if (!test::DatabaseTestCase::available())
        return;
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.createCatalogue());
}

// Every case edits a fresh two-sheet project in a fresh screen.
void TestRuleEditor::init()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    // Notices from the previous case are dropped so that counts start from zero.
    m_notifier.clear();
    QVERIFY(m_db.connectModule());

    // A new id per case gives each case a distinct reference, so projects left by earlier cases
    // never collide with the current one.
    ++m_id;
    // Client 00001, two sheets and 9 points; the screen is later opened with the same 9, which
    // pointsBox must echo.
    const Status built =
        test::SmallProject(projectName, m_id).client(clientCode).sheets(2).points(9).build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
    m_sheets = std::make_unique<project::SheetSet>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    // The sheets must be open before the screen is built on them and opens the project.
    QVERIFY(m_sheets->abreFolhas(projectName, reference()));
    m_store = std::make_unique<RuleStore>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    m_screen = std::make_unique<RuleEditorScreen>(*m_store, *m_sheets, m_notifier, nullptr);
    m_chosen.clear();
    m_actions.clear();
    m_folders.clear();
    m_names.clear();
    // Replaces the file dialog: every request is logged with its action, folder and suggested
    // name, and is answered with m_chosen.
    m_screen->setFileChooser(
        [this](RuleEditorScreen::FileAction action, const QString& folder, const QString& name) {
            m_actions.append(action);
            m_folders.append(folder);
            m_names.append(name);
            return m_chosen;
        });
    // A fixed size keeps the grid cells and painter cells visible for the mouse clicks aimed at
    // their rectangles.
    m_screen->resize(1000, 700);
    m_screen->abre(projectName, reference(), 9, clientCode);
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    QCOMPARE(m_screen->pointsBox()->text(), QStringLiteral("9"));
    // Notices raised while opening are cleared so each case sees only its own.
    m_notifier.clear();
}

void TestRuleEditor::cleanup()
{
    // Checked only when init got as far as building the screen; a question asked without a queued
    // answer fails the case here.
    if (m_screen)
        QCOMPARE(m_notifier.unexpectedQuestions(), 0);
    // The screen goes first because it was built on the store and the sheets; the module is then
    // disconnected so the next init can reconnect.
    m_screen.reset();
    m_store.reset();
    m_sheets.reset();
    m_db.disconnectModule();
}

void TestRuleEditor::loadModel(RuleModel model)
{
    // Each model button asks for confirmation, so a yes is queued before the click; otherwise
    // cleanup would count an unexpected question.
    m_notifier.scriptAnswers({true});
    QTest::mouseClick(m_screen->modelButton(model), Qt::LeftButton);
}

void TestRuleEditor::select(int row, int column)
{
    // Catches rowOf returning -1 for a code the copy does not hold.
    QVERIFY(row >= 0);
    m_screen->grid()->setCurrentIndex(m_screen->model()->index(row, column));
}

void TestRuleEditor::gridKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the grid view, where the screen reacts to F1, the clipboard keys and Ctrl+Delete
    // in these cases.
    QTest::keyClick(m_screen->grid(), key, modifiers);
}

std::optional<StoredRule> TestRuleEditor::reopen()
{
    // Reads the rule back through the store rather than the screen, so it reflects only what was
    // saved.
    return m_store->abreRegra(reference());
}

void TestRuleEditor::modelEditedAndSaved()
{
    // A fresh project holds only the root row, and there is nothing to save yet.
    QVERIFY(!m_screen->gravaButton()->isEnabled());
    QCOMPARE(copy().rowCount(), 1);
    loadModel(RuleModel::Exemplo);
    // The first question recorded is the model confirmation that loadModel answered.
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).first().text,
             QStringLiteral("utilizar modelo Exemplo ?"));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("modelo Exemplo Básico")));
    QCOMPARE(copy().rowCount(), ExemploRows);
    QVERIFY(m_screen->gravaButton()->isEnabled());
    // Ordered by level, then order number: POR (400) comes before BIO (500).
    QVERIFY(rowOf(QStringLiteral("POR")) < rowOf(QStringLiteral("BIO")));
    // After ordering, Q2 is expected directly after Q1.
    QCOMPARE(copy().text(rowOf(QStringLiteral("Q1")) + 1, rule_field::code), QStringLiteral("Q2"));

    const int m1 = rowOf(QStringLiteral("M1"));
    // Typing q into the level column is refused with an Error notice, and the level keeps its A.
    select(m1, RuleGridModel::Level);
    QTest::keyClick(m_screen->grid(), 'q');
    QCOMPARE(m_notifier.lastAviso().text, refusedLevel);
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    QCOMPARE(copy().text(m1, rule_field::level), QStringLiteral("A"));

    // F1 on a leaf opens the interval box; the range 5-8 is expanded to every question from 5
    // through 8.
    gridKey(Qt::Key_F1);
    QVERIFY(m_screen->intervalBox()->isVisible());
    QTest::keyClicks(m_screen->intervalBox()->edit(), QStringLiteral("5-8"));
    QTest::keyClick(m_screen->intervalBox()->edit(), Qt::Key_Return);
    QCOMPARE(copy().text(m1, rule_field::members), QStringLiteral("5-6-7-8"));

    const int q2 = rowOf(QStringLiteral("Q2"));
    // Selecting a row loads its members into the members box, and Return writes the edited text
    // back as typed.
    select(q2);
    QCOMPARE(m_screen->membersBox()->text(), QStringLiteral("1-2"));
    m_screen->membersBox()->setText(QStringLiteral("7-8-9"));
    QTest::keyClick(m_screen->membersBox(), Qt::Key_Return);
    QCOMPARE(copy().text(q2, rule_field::members), QStringLiteral("7-8-9"));

    // The saved signal carries the new points total as its first argument.
    QSignalSpy saved(m_screen.get(), &RuleEditorScreen::saved);
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    // Twelve leaves of two, one of four and one of three.
    const int points = 12 * 2 + 4 + 3;
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(0).toInt(), points);
    QCOMPARE(m_screen->pointsBox()->text(), QString::number(points));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("regra:Prova     SALVA")));
    // Saving clears the unsaved state, which disables the grava button again.
    QVERIFY(!m_screen->gravaButton()->isEnabled());

    const std::optional<StoredRule> stored = reopen();
    QVERIFY(stored);
    QCOMPARE(stored->points, points);
    // The total is also written to the project's row in wwwKelumprojeto.
    QCOMPARE(
        m_db.value(QStringLiteral("select pontos from wwwKelumprojeto where projr = '%1'").arg(reference()))
            .toInt(),
        points);
    const MemTable& rules = stored->rules;
    QCOMPARE(rules.rowCount(), ExemploRows);
    // Row 0 of the stored rule is the root, whose members list the subjects in order.
    QCOMPARE(rules.text(0, rule_field::code), RootCode);
    QCOMPARE(rules.text(0, rule_field::members), QStringLiteral("MAT-FIS-QUI-POR-BIO-HIS-GEO-ING"));
    QCOMPARE(rules.text(rules.find(rule_field::code, QStringLiteral("M1")), rule_field::members),
             QStringLiteral("5-6-7-8"));
    QCOMPARE(rules.text(rules.find(rule_field::code, QStringLiteral("Q2")), rule_field::members),
             QStringLiteral("7-8-9"));
    // M2 was never touched and keeps the model's 1-2.
    QCOMPARE(rules.text(rules.find(rule_field::code, QStringLiteral("M2")), rule_field::members),
             QStringLiteral("1-2"));
}

void TestRuleEditor::interval_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("fault");
    // Bad values get a timed note, anything else the red strip.
    QTest::addColumn<bool>("timed");

    // M1 starts as 1-2; a valid range replaces it with every number in between.
    QTest::newRow("5-8") << "5-8"
                         << "5-6-7-8" << QString() << false;
    // Equal ends give a single question.
    QTest::newRow("one question") << "7-7"
                                  << "7" << QString() << false;
    // The V1>V2, inválido V1 and inválido V2 faults are each expected as a timed note captioned
    // atenção.
    QTest::newRow("reversed") << "8-5" << QString() << "V1>V2" << true;
    QTest::newRow("first not a number") << "x-5" << QString() << "inválido V1" << true;
    QTest::newRow("second not a number") << "5-y" << QString() << "inválido V2" << true;
    // A missing dash is the one fault expected on the red strip instead.
    QTest::newRow("no dash") << "58" << QString() << "interlavo erro" << false;
}

void TestRuleEditor::interval()
{
    QFETCH(QString, typed);
    QFETCH(QString, members);
    QFETCH(QString, fault);
    QFETCH(bool, timed);
    loadModel(RuleModel::Exemplo);
    // Drops the notices from the model confirmation, so only the interval's own notices are
    // counted.
    m_notifier.clear();
    const int m1 = rowOf(QStringLiteral("M1"));
    select(m1);
    gridKey(Qt::Key_F1);
    QLineEdit* edit = m_screen->intervalBox()->edit();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);

    const auto notes = m_notifier.entries(RecordingNotifier::Kind::MTempo);
    const auto strips = m_notifier.entries(RecordingNotifier::Kind::Aviso);
    // An empty fault means the range was accepted.
    if (fault.isEmpty()) {
        QVERIFY(notes.isEmpty());
        QVERIFY(strips.isEmpty());
        QCOMPARE(copy().text(m1, rule_field::members), members);
        // On to the next row, ready for its interval.
        QCOMPARE(m_screen->grid()->currentIndex().row(), m1 + 1);
        // The members box follows the selection to the next row, and the interval box stays open
        // for that row.
        QCOMPARE(m_screen->membersBox()->text(), copy().text(m1 + 1, rule_field::members));
        QVERIFY(m_screen->intervalBox()->isVisible());
        return;
    }
    if (timed) {
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().text, fault);
        QCOMPARE(notes.first().caption, QStringLiteral("atenção"));
    } else {
        QCOMPARE(strips.size(), 1);
        QCOMPARE(strips.first().text, fault);
        QCOMPARE(strips.first().notice, Notice::Error);
    }
    // On any fault M1 keeps its model value and the selection stays on it, so the range can be
    // typed again.
    QCOMPARE(copy().text(m1, rule_field::members), QStringLiteral("1-2"));
    QCOMPARE(m_screen->grid()->currentIndex().row(), m1);
}

void TestRuleEditor::intervalKeys()
{
    loadModel(RuleModel::Exemplo);
    IntervalBox* box = m_screen->intervalBox();
    // Only leaves hold question numbers.
    select(rowOf(QStringLiteral("MAT")));
    gridKey(Qt::Key_F1);
    // On an inner row such as MAT, F1 leaves the box hidden.
    QVERIFY(!box->isVisible());

    const int f1 = rowOf(QStringLiteral("F1"));
    select(f1);
    gridKey(Qt::Key_F1);
    QVERIFY(box->isVisible());
    // Page keys move the grid selection while the box keeps focus: once down to f1 + 1, then twice
    // up to f1 - 1.
    QTest::keyClick(box->edit(), Qt::Key_PageDown);
    QCOMPARE(m_screen->grid()->currentIndex().row(), f1 + 1);
    QTest::keyClick(box->edit(), Qt::Key_PageUp);
    QTest::keyClick(box->edit(), Qt::Key_PageUp);
    QCOMPARE(m_screen->grid()->currentIndex().row(), f1 - 1);
    QTest::keyClick(box->edit(), Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    // Escape closes the box without writing, so the copy still equals the freshly ordered model.
    QCOMPARE(copy(), ordered(ruleModel(RuleModel::Exemplo)));
}

void TestRuleEditor::clipboardKeys()
{
    loadModel(RuleModel::Exemplo);
    // Nothing copied yet: nothing to paste.
    select(0);
    gridKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(copy().rowCount(), ExemploRows);

    const int h1 = rowOf(QStringLiteral("H1"));
    select(h1);
    gridKey(Qt::Key_C, Qt::ControlModifier);
    // Paste appends the copied row at the end, so it lands at index ExemploRows (23) and matches
    // H1 field by field.
    gridKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(copy().rowCount(), ExemploRows + 1);
    for (int field = 0; field < copy().fieldCount(); ++field)
        QCOMPARE(copy().value(ExemploRows, field), copy().value(h1, field));

    select(rowOf(QStringLiteral("ING")));
    // Ctrl+Delete removes the current row, undoing the paste's row count.
    gridKey(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(copy().rowCount(), ExemploRows);
    QCOMPARE(rowOf(QStringLiteral("ING")), -1);

    // The duplicate H1 survives saving next to the original, so the stored rule holds two of them.
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    const std::optional<StoredRule> stored = reopen();
    QVERIFY(stored);
    QCOMPARE(stored->rules.rowCount(), ExemploRows);
    QCOMPARE(stored->rules
                 .filtered([](const MemTable& t, int row) { return t.text(row, rule_field::code) == u"H1"; })
                 .size(),
             2);
    QCOMPARE(stored->rules.find(rule_field::code, QStringLiteral("ING")), -1);
}

void TestRuleEditor::closing_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("storedColour");

    // Red as the stored colour integer, which is the value the red swatch writes in closing.
    const int red = win_colour::fromRgb(255, 0, 0);
    QTest::newRow("saved on yes") << true << true << red;
    // Answering no, or never editing, leaves the stored root at its initial RootColour.
    QTest::newRow("dropped on no") << true << false << RootColour;
    QTest::newRow("nothing to ask") << false << false << RootColour;
}

void TestRuleEditor::closing()
{
    QFETCH(bool, edit);
    QFETCH(bool, answer);
    QFETCH(int, storedColour);
    if (edit) {
        select(0);
        // The sixth swatch of the palette is pure red.
        m_screen->colourChooser()->swatches().at(5)->click();
        QCOMPARE(copy().integer(0, rule_field::colour), win_colour::fromRgb(255, 0, 0));
        QVERIFY(m_screen->gravaButton()->isEnabled());
        // Queued answer for the save question that the close button asks about the unsaved copy.
        m_notifier.scriptAnswers({answer});
    }
    QSignalSpy closed(m_screen.get(), &RuleEditorScreen::closed);
    // In every row the close button emits closed and hides the screen; only an edited copy raises
    // the question.
    QTest::mouseClick(m_screen->closeButton(), Qt::LeftButton);

    const auto questions = m_notifier.entries(RecordingNotifier::Kind::Pergunta);
    QCOMPARE(questions.size(), edit ? 1 : 0);
    if (edit)
        QCOMPARE(questions.first().text, QStringLiteral("Salvar alterações?"));
    QCOMPARE(closed.count(), 1);
    QVERIFY(m_screen->isHidden());
    const std::optional<StoredRule> stored = reopen();
    QVERIFY(stored);
    // The root colour read back from the store shows whether the edit was saved.
    QCOMPARE(stored->rules.integer(0, rule_field::colour), storedColour);
}

void TestRuleEditor::painter()
{
    // Sheet 1 gets a five-letter key before the basic model is loaded; the leaf's painter later
    // offers five items.
    m_sheets->setKey(1, QStringLiteral("ABCDE"));
    loadModel(RuleModel::Basico);
    QTableView* grid = m_screen->grid();
    ItemPainter* painter = m_screen->painter();
    const int leaf = rowOf(QStringLiteral("A"));
    const int root = rowOf(RootCode);

    // The basic model has no inner items for the root to take.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                      grid->visualRect(m_screen->model()->index(root, RuleGridModel::Name)).center());
    // Right-clicking the root's name cell only posts this notice and leaves the painter closed.
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("defina valores para esta linha"));
    QVERIFY(!painter->isVisible());

    // Right-clicking the leaf's name opens the painter on that row, with the current members 1-2-3
    // shown as painted.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                      grid->visualRect(m_screen->model()->index(leaf, RuleGridModel::Name)).center());
    QVERIFY(painter->isVisible());
    QCOMPARE(grid->currentIndex().row(), leaf);
    QCOMPARE(painter->items().size(), 5);
    QCOMPARE(painter->members(), QStringLiteral("1-2-3"));

    // Cell indexes start at zero: the left click on cell 4 paints item 5 and the right click on
    // cell 1 clears item 2, so Return turns 1-2-3 into 1-3-5.
    QTest::mouseClick(painter, Qt::LeftButton, {}, painter->cellRect(4).center());
    QTest::mouseClick(painter, Qt::RightButton, {}, painter->cellRect(1).center());
    QTest::keyClick(painter, Qt::Key_Return);
    QCOMPARE(copy().text(leaf, rule_field::members), QStringLiteral("1-3-5"));
    // The members box is updated together with the copy.
    QCOMPARE(m_screen->membersBox()->text(), QStringLiteral("1-3-5"));

    // "pinta" opens on the current row too, and its button saves.
    select(leaf);
    QTest::mouseClick(m_screen->pintaButton(), Qt::LeftButton);
    QCOMPARE(painter->members(), QStringLiteral("1-3-5"));
    // The left click on cell 1 paints item 2 again, so salva stores 1-2-3-5.
    QTest::mouseClick(painter, Qt::LeftButton, {}, painter->cellRect(1).center());
    QTest::mouseClick(painter->findChild<QPushButton*>(QStringLiteral("salva")), Qt::LeftButton);
    QCOMPARE(copy().text(leaf, rule_field::members), QStringLiteral("1-2-3-5"));
}

void TestRuleEditor::points_data()
{
    QTest::addColumn<bool>("essay");
    QTest::addColumn<int>("points");
    QTest::newRow("leaves only") << false << ExemploPoints;
    // Five essay components of 100 points each.
    QTest::newRow("with the essay") << true << ExemploPoints + 500;
}

void TestRuleEditor::points()
{
    QFETCH(bool, essay);
    QFETCH(int, points);
    loadModel(RuleModel::Exemplo);
    if (essay) {
        // The essay button asks before adding its rows.
        m_notifier.scriptAnswers({true});
        QTest::mouseClick(m_screen->redacaoButton(), Qt::LeftButton);
        QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).last().text,
                 QStringLiteral("  Incluir Redação ?"));
        // Six rows are added, and the root's member list gains RED at its end.
        QCOMPARE(copy().rowCount(), ExemploRows + 6);
        QVERIFY(copy().text(0, rule_field::members).endsWith(u"-RED"));
    }
    // calcula recomputes the total from the copy, shows it in pointsBox and reports it in a Done
    // notice.
    QTest::mouseClick(m_screen->calculaButton(), Qt::LeftButton);
    QCOMPARE(m_screen->pointsBox()->text(), QString::number(points));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("detectado %1 pts").arg(points));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Done);
}

void TestRuleEditor::insere10DroppedOnSave()
{
    // insere adds ten rows after the root with no level and with order numbers 20 apart: 20, 40, …
    // 200.
    QTest::mouseClick(m_screen->insereButton(), Qt::LeftButton);
    QCOMPARE(copy().rowCount(), 11);
    for (int n = 1; n <= 10; ++n) {
        QCOMPARE(copy().integer(n, rule_field::order), 20 * n);
        QCOMPARE(copy().text(n, rule_field::level), QString());
    }
    QVERIFY(m_screen->gravaButton()->isEnabled());

    // Rows left without a level are not rules.
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    // Saving drops all ten rows, leaving only the root in both the copy and the store.
    QCOMPARE(copy().rowCount(), 1);
    const std::optional<StoredRule> stored = reopen();
    QVERIFY(stored);
    QCOMPARE(stored->rules.rowCount(), 1);
}

void TestRuleEditor::ruleFiles()
{
    loadModel(RuleModel::Exemplo);
    // Snapshot of the ordered model, compared with the copy after the file is read back.
    const MemTable exemplo = copy();
    // Path under the client's backup folder in the scratch root; the stub chooser returns it for
    // the save.
    m_chosen = m_root.filePath(QStringLiteral("Cliente00001/Backup00001/regra/exemplo.regra"));
    QTest::mouseClick(m_screen->salvaButton(), Qt::LeftButton);
    QCOMPARE(m_actions, QList<RuleEditorScreen::FileAction>{RuleEditorScreen::FileAction::Save});
    // The chooser is offered the folder the file ends up in, and a name built from the reference
    // and today's date in yyyyMMdd form.
    QCOMPARE(QFileInfo(m_folders.first()).canonicalFilePath(), QFileInfo(m_chosen).canonicalPath());
    QCOMPARE(m_names.first(),
             reference() + u'_' + QDate::currentDate().toString(u"yyyyMMdd") + QStringLiteral(".regra"));
    QVERIFY(QFile::exists(m_chosen));

    // Switching to the two-row basic model makes the reload visible.
    loadModel(RuleModel::Basico);
    QCOMPARE(copy().rowCount(), 2);
    // m_chosen still names the saved file, so opening it restores the snapshot.
    QTest::mouseClick(m_screen->abreButton(), Qt::LeftButton);
    QCOMPARE(m_actions.last(), RuleEditorScreen::FileAction::Open);
    QCOMPARE(copy(), exemplo);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("atualizou:exemplo.regra"));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Note);
    QCOMPARE(m_notifier.lastAviso().span, Notice::ShortRead);

    // A file that cannot be read leaves the copy alone.
    m_chosen = m_root.filePath(QStringLiteral("missing.regra"));
    QTest::mouseClick(m_screen->abreButton(), Qt::LeftButton);
    QCOMPARE(copy(), exemplo);
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
}

void TestRuleEditor::kelumImport()
{
    // The imported rule is the Enem model, written into the container as a MemTable image.
    const MemTable enem = ruleModel(RuleModel::Enem);
    m_chosen = m_root.filePath(QStringLiteral("prova.regraKelum"));
    QFile file(m_chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The gaba entry is text that ends up in the note panel, and the regra entry holds the table.
    file.write(kelumFile(
        {{"gaba", "ABC#D=E\r\n#=#\r\nterceira linha\r\n"}, {"regra", memtable_image::write(enem)}}));
    file.close();

    QTest::mouseClick(m_screen->kelumButton(), Qt::LeftButton);
    QCOMPARE(m_actions, QList<RuleEditorScreen::FileAction>{RuleEditorScreen::FileAction::ImportKelum});
    // The imported table is ordered like any loaded model and leaves the copy unsaved.
    QCOMPARE(copy(), ordered(enem));
    QVERIFY(m_screen->gravaButton()->isEnabled());
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("atualizou:prova.regraKelum"));
    NotePanel* note = m_screen->notePanel();
    QVERIFY(note->isVisible());
    // The note is expected to show '#' as '+', '=' as a space and CRLF as LF, with only the first
    // two lines of the gaba text.
    QCOMPARE(note->text()->toPlainText(), QStringLiteral("ABC+D E\n+ +"));

    // Double-clicking the note's text closes the panel.
    QTest::mouseDClick(note->text()->viewport(), Qt::LeftButton);
    QVERIFY(!note->isVisible());
}

QTEST_MAIN(TestRuleEditor)
#include "tst_ruleeditor.moc"
