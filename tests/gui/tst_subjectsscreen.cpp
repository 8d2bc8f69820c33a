/*
 * Drives the subjects screen through its real widgets against a scratch database, checking both
 * what the grids show and what the materia table stores. Each test gets a freshly dropped materia
 * table, a new catalogue, archive and screen, and a notifier emptied after the screen opens. The
 * file dialog is replaced by a lambda that records each request and answers with m_chosenFile.
 * Maintenance words are looked up by name in the key store loaded once per run and typed into the
 * code box, which unlocks removal, free colour choice or the full listing.
 */
#include "core/config/KeyStore.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/subjects/SubjectArchive.h"
#include "core/subjects/SubjectCatalogue.h"
#include "gui/subjects/SubjectsScreen.h"
#include "gui/widgets/ColourChooser.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace corvela;
using namespace corvela::subjects;

class TestSubjectsScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newSubjectThroughPanel();
    void refusedFormKeepsPanelOpen();
    void newSectorTakesSubjectColour();
    void generalSubjectLocksEditing();
    void removalNeedsTheWord_data();
    void removalNeedsTheWord();
    void colourWordLetsSectorChooseColour();
    void everythingWordListsEveryRow();
    void leavingPanelBeeps();
    void restoreAsksTwiceBeforeChoosing_data();
    void restoreAsksTwiceBeforeChoosing();
    void backupThenRestoreThroughScreen();

private:
    QString value(const QString& sql) const { return m_db.value(sql).toString(); }
    void enterCode(const QString& word);
    void typeNewSubject(const QString& code, int swatch);

    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    // Bound to the notifier owned by m_db; it is declared after m_db, so m_db already exists when
    // this reference is bound.
    RecordingNotifier& m_notifier = m_db.notifier();
    // A reference to m_db's own pointer, not a copy, so it sees the module that the database start
    // in initTestCase connects.
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<SubjectCatalogue> m_catalogue;
    std::unique_ptr<SubjectArchive> m_archive;
    std::unique_ptr<SubjectsScreen> m_screen;
    KeyStore m_keys;
    // Counts file dialog requests so a test can prove the dialog was never reached.
    int m_chooserCalls = 0;
    // What the injected file dialog answers, and what it was asked.
    QString m_chosenFile;
    QList<SubjectsScreen::FileAction> m_actions;
    QString m_folder;
    QString m_proposed;
};

void TestSubjectsScreen::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
    auto keys = KeyStore::load(test::sourcePath(QStringLiteral("data/keys.ini")));
    QVERIFY2(keys, qPrintable(keys.error()));
    m_keys = keys.value();
    // The removal and backup tests type this word, so a key file without it fails the whole run
    // here rather than in those tests.
    QVERIFY(!m_keys.maintenanceWord(QStringLiteral("materiaRemover")).isEmpty());
}

void TestSubjectsScreen::init()
{
    // Dropping the table lets every test start from what building the catalogue leaves behind; the
    // tests expect two rows there, one of them shown in the subject grid.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS materia")));
    m_catalogue =
        std::make_unique<SubjectCatalogue>(test::installationContext(*m_module, m_notifier), [](int) {});
    // The archive folder ends in a slash; the backup test expects the screen to propose this
    // folder plus "materia/".
    m_archive = std::make_unique<SubjectArchive>(test::installationContext(*m_module, m_notifier),
                                                 m_dir.path() + u'/');
    // The screen holds references to the catalogue and archive, so it is built after them, and
    // cleanup destroys it before the next init replaces them.
    m_screen = std::make_unique<SubjectsScreen>(*m_catalogue, *m_archive, m_notifier,
                                                SubjectsScreen::codeWords(m_keys));
    // The stored answer and the action log are reset because the backup test sets them and the
    // lambda below reads them on every call.
    m_chooserCalls = 0;
    m_chosenFile.clear();
    m_actions.clear();
    m_screen->setFileChooser(
        [this](SubjectsScreen::FileAction action, const QString& folder, const QString& name) {
            ++m_chooserCalls;
            m_actions << action;
            m_folder = folder;
            m_proposed = name;
            // An empty m_chosenFile, the state after init, stands for a cancelled dialog.
            return m_chosenFile;
        });
    m_screen->resize(1100, 600);
    m_screen->abre();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    // Cleared so that messages produced while the screen opened do not count in any test.
    m_notifier.clear();
}

void TestSubjectsScreen::cleanup()
{
    m_screen.reset();
}

void TestSubjectsScreen::enterCode(const QString& word)
{
    // Focus goes to the code box first so the typed keys and the Return reach it; the tests then
    // expect the box to be empty again.
    m_screen->codeBox()->setFocus();
    QTest::keyClicks(m_screen->codeBox(), word);
    QTest::keyClick(m_screen->codeBox(), Qt::Key_Return);
}

void TestSubjectsScreen::typeNewSubject(const QString& code, int swatch)
{
    QTest::mouseClick(m_screen->newSubjectButton(), Qt::LeftButton);
    // Checking visibility after the click confirms the button opened the panel before its fields
    // are typed into.
    QVERIFY(m_screen->editPanel()->isVisible());
    QTest::keyClicks(m_screen->subjectCodeEdit(), code);
    QTest::keyClicks(m_screen->shortNameEdit(), code + QStringLiteral(" curto"));
    QTest::keyClicks(m_screen->nameEdit(), QStringLiteral("Descricao de ") + code);
    // The swatch index is zero-based, so 5 is the palette's sixth swatch.
    QTest::mouseClick(m_screen->colourChooser()->swatches().at(swatch), Qt::LeftButton);
}

void TestSubjectsScreen::newSubjectThroughPanel()
{
    QCOMPARE(m_screen->subjectGrid()->rowCount(), 1);
    QTest::mouseClick(m_screen->newSubjectButton(), Qt::LeftButton);
    QCOMPARE(m_screen->panelTitle()->text(), QStringLiteral("Cadastra Nova Matéria"));
    // The first subject gets order 1000; its automatic sector takes the next value, 1001.
    QCOMPARE(m_screen->ordEdit()->text(), QStringLiteral("1000"));
    QVERIFY(!m_screen->subjectCodeEdit()->isReadOnly());
    QVERIFY(m_screen->sectorCodeEdit()->isReadOnly());
    // The panel is closed again so the helper's own click must reopen it.
    m_screen->editPanel()->hide();

    typeNewSubject(QStringLiteral("MAT"), 5);
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);

    QVERIFY(!m_screen->editPanel()->isVisible());
    // Swatch 6 of the palette is pure red, stored as 255.
    QCOMPARE(value(QStringLiteral("SELECT concat_ws('|',setor,codS,nomecurto,cor,nome) FROM materia "
                                  "WHERE c='M' AND codM='MAT'")),
             QStringLiteral("1000|----|MAT curto|255|Descricao de MAT"));
    // Saving a subject also writes one sector row (c='S') with the subject code plus "_" and the
    // same colour; the subject row itself keeps "----" as its sector code.
    QCOMPARE(
        value(QStringLiteral("SELECT concat_ws('|',setor,codS,cor) FROM materia WHERE c='S' AND codM='MAT'")),
        QStringLiteral("1001|MAT_|255"));
    QCOMPARE(m_screen->subjectGrid()->rowCount(), 2);
    QCOMPARE(m_screen->subjectGrid()->item(m_screen->subjectGrid()->currentRow(), 1)->text(),
             QStringLiteral("MAT"));
    QCOMPARE(m_screen->sectorGrid()->rowCount(), 1);
    QCOMPARE(m_screen->sectorGrid()->item(0, 0)->background().color(), QColor(255, 0, 0));
    // The red sector is expected to be written in black.
    QCOMPARE(m_screen->sectorGrid()->item(0, 0)->foreground().color(), QColor(Qt::black));
    QCOMPARE(m_screen->sectorTitle()->text(), QStringLiteral("MAT curto"));
    QCOMPARE(m_screen->sectorTitle()->palette().color(QPalette::Window), QColor(255, 0, 0));
}

void TestSubjectsScreen::refusedFormKeepsPanelOpen()
{
    typeNewSubject(QStringLiteral("2MT"), 0);
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    QVERIFY(m_screen->editPanel()->isVisible());
    QCOMPARE(m_screen->subjectCodeEdit()->text(), QStringLiteral("2MT"));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("primeiro caractere não pode ser um número"));
    // Still the two starting rows: the refused form wrote nothing.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM materia")), QStringLiteral("2"));
}

void TestSubjectsScreen::newSectorTakesSubjectColour()
{
    typeNewSubject(QStringLiteral("FIS"), 2);
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    // The subject just saved is selected, which is what enables the new-sector button.
    QVERIFY(m_screen->newSectorButton()->isEnabled());
    QTest::mouseClick(m_screen->newSectorButton(), Qt::LeftButton);
    QCOMPARE(m_screen->panelTitle()->text(), QStringLiteral("Cadastra Novo Setor de FIS curto"));
    // FIS takes 1000 and its automatic sector 1001, so the next sector gets 1002.
    QCOMPARE(m_screen->ordEdit()->text(), QStringLiteral("1002"));
    QVERIFY(m_screen->subjectCodeEdit()->isReadOnly());
    QVERIFY(!m_screen->sectorCodeEdit()->isReadOnly());
    // Without the colour word the sector cannot pick a colour and takes its subject's colour,
    // which the stored 56576 confirms.
    QVERIFY(!m_screen->colourChooser()->isVisible());
    QTest::keyClicks(m_screen->sectorCodeEdit(), QStringLiteral("MEC"));
    QTest::keyClicks(m_screen->shortNameEdit(), QStringLiteral("Mecanica"));
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    // Swatch 3 is #00DD00.
    QCOMPARE(value(QStringLiteral("SELECT concat_ws('|',setor,codM,cor) FROM materia WHERE codS='MEC_'")),
             QStringLiteral("1002|FIS|56576"));
    QCOMPARE(m_screen->sectorGrid()->rowCount(), 2);
}

void TestSubjectsScreen::generalSubjectLocksEditing()
{
    // Row 0 is the general subject present from the start; selecting it leaves only the
    // new-subject button usable.
    m_screen->subjectGrid()->selectRow(0);
    QVERIFY(!m_screen->editSubjectButton()->isEnabled());
    QVERIFY(!m_screen->newSectorButton()->isEnabled());
    QVERIFY(!m_screen->editSectorButton()->isEnabled());
    QVERIFY(m_screen->newSubjectButton()->isEnabled());
    // The general rows are grey, written in black.
    QCOMPARE(m_screen->subjectGrid()->item(0, 3)->background().color(), QColor(128, 128, 128));
    QCOMPARE(m_screen->subjectGrid()->item(0, 3)->foreground().color(), QColor(Qt::black));
}

void TestSubjectsScreen::removalNeedsTheWord_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("enabled");
    const QString remover = QStringLiteral("materiaRemover");
    // An empty list types nothing, so both removal buttons must stay disabled.
    QTest::newRow("nothing typed") << QStringList() << false;
    QTest::newRow("the other words") << QStringList{QStringLiteral("materiaCores"),
                                                    QStringLiteral("materiaTudo")}
                                     << false;
    // The leading sign is not part of the key name: the test strips it and alters the looked-up
    // word before typing it.
    QTest::newRow("almost the word") << QStringList{u'-' + remover} << false;
    QTest::newRow("the word in capitals") << QStringList{u'^' + remover} << false;
    QTest::newRow("the word") << QStringList{remover} << true;
}

void TestSubjectsScreen::removalNeedsTheWord()
{
    QFETCH(QStringList, words);
    QFETCH(bool, enabled);
    typeNewSubject(QStringLiteral("MAT"), 0);
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    // A fresh subject with its sector gives both removal buttons something to act on; before any
    // word they must be off.
    QVERIFY(!m_screen->removeSubjectButton()->isEnabled());
    QVERIFY(!m_screen->removeSectorButton()->isEnabled());
    for (const QString& name : words) {
        // "-" drops the word's last letter, "^" writes it in capitals.
        const QString word = m_keys.maintenanceWord(name.mid(name.front().isLetter() ? 0 : 1));
        enterCode(name.startsWith(u'-') ? word.chopped(1) : name.startsWith(u'^') ? word.toUpper() : word);
        // Every entry empties the code box, whether it was accepted or not.
        QVERIFY(m_screen->codeBox()->text().isEmpty());
    }
    QCOMPARE(m_screen->removeSubjectButton()->isEnabled(), enabled);
    QCOMPARE(m_screen->removeSectorButton()->isEnabled(), enabled);
    if (!enabled)
        return;
    QTest::mouseClick(m_screen->removeSubjectButton(), Qt::LeftButton);
    // Removing the subject also removes its sector row, so no row with codM 'MAT' remains and the
    // grid is back to its one starting row.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM materia WHERE codM='MAT'")), QStringLiteral("0"));
    QCOMPARE(m_screen->subjectGrid()->rowCount(), 1);
}

void TestSubjectsScreen::restoreAsksTwiceBeforeChoosing_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("chooserCalls");
    // One scripted answer per question: a refusal ends the exchange, so the count of questions
    // asked must equal the count of answers.
    QTest::newRow("first refused") << QList<bool>{false} << 0;
    QTest::newRow("second refused") << QList<bool>{true, false} << 0;
    // Both confirmations lead to the file dialog, which answers with the empty string set in init,
    // so nothing is restored.
    QTest::newRow("both accepted, dialog cancelled") << QList<bool>{true, true} << 1;
}

void TestSubjectsScreen::restoreAsksTwiceBeforeChoosing()
{
    QFETCH(QList<bool>, answers);
    QFETCH(int, chooserCalls);
    m_notifier.scriptAnswers(answers);
    QTest::mouseClick(m_screen->restoreButton(), Qt::LeftButton);
    QCOMPARE(m_chooserCalls, chooserCalls);
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);
    const auto questions = m_notifier.entries(RecordingNotifier::Kind::Pergunta);
    QCOMPARE(questions.size(), answers.size());
    QCOMPARE(questions.first().text, QStringLiteral("Recuperar Materia?\nQuer continuar?"));
    if (questions.size() > 1)
        QCOMPARE(questions.at(1).text, QStringLiteral("Apagará seu Materia Atual. Continuar?"));
    // Whatever was answered, the table keeps its two starting rows.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM materia")), QStringLiteral("2"));
}

void TestSubjectsScreen::colourWordLetsSectorChooseColour()
{
    typeNewSubject(QStringLiteral("FIS"), 2);
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    QTest::mouseClick(m_screen->newSectorButton(), Qt::LeftButton);
    QVERIFY(!m_screen->colourChooser()->isVisible());
    enterCode(m_keys.maintenanceWord(QStringLiteral("materiaCores")));
    QVERIFY(m_screen->colourChooser()->isVisible());
    // The picker is replaced so that the "other colour" button gets QColor(1,2,3) without a real
    // dialog.
    m_screen->colourChooser()->setPicker(
        [](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); });
    QTest::mouseClick(m_screen->colourChooser()->otherButton(), Qt::LeftButton);
    QTest::keyClicks(m_screen->sectorCodeEdit(), QStringLiteral("OPT"));
    QTest::keyClicks(m_screen->shortNameEdit(), QStringLiteral("Optica"));
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    // Red in the low byte: 0x030201.
    QCOMPARE(value(QStringLiteral("SELECT cor FROM materia WHERE codS='OPT_'")), QStringLiteral("197121"));
}

void TestSubjectsScreen::everythingWordListsEveryRow()
{
    typeNewSubject(QStringLiteral("FIS"), 2);
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    QCOMPARE(m_screen->subjectGrid()->rowCount(), 2);
    enterCode(m_keys.maintenanceWord(QStringLiteral("materiaTudo")));
    // The word lists sector rows too: the two subjects plus their two sectors give four rows, with
    // FIS_ in the sector code column of the last.
    QCOMPARE(m_screen->subjectGrid()->rowCount(), 4);
    QCOMPARE(m_screen->subjectGrid()->item(3, 2)->text(), QStringLiteral("FIS_"));
}

void TestSubjectsScreen::leavingPanelBeeps()
{
    // The window must be active for the focus changes below to take effect.
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    QTest::mouseClick(m_screen->newSubjectButton(), Qt::LeftButton);
    QVERIFY(m_screen->subjectCodeEdit()->hasFocus());
    // Moving between fields inside the panel must give no cue.
    m_screen->shortNameEdit()->setFocus();
    QVERIFY(m_notifier.entries(RecordingNotifier::Kind::Cue).isEmpty());
    // Focus leaving the open panel for the code box gives exactly one Reminder cue.
    m_screen->codeBox()->setFocus();
    const auto tones = m_notifier.entries(RecordingNotifier::Kind::Cue);
    QCOMPARE(tones.size(), 1);
    QCOMPARE(tones.first().cue, Notice::Reminder);
}

void TestSubjectsScreen::backupThenRestoreThroughScreen()
{
    typeNewSubject(QStringLiteral("MAT"), 0);
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    // The dialog now answers with a real path, so the backup is written there.
    m_chosenFile = m_dir.filePath(QStringLiteral("copia.materia"));
    QTest::mouseClick(m_screen->backupButton(), Qt::LeftButton);
    QCOMPARE(m_actions, QList<SubjectsScreen::FileAction>{SubjectsScreen::FileAction::Save});
    // The proposed name carries today's date, e.g. Materia_20240131.materia.
    QCOMPARE(m_proposed, QStringLiteral("Materia_") +
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral(".materia"));
    QCOMPARE(m_folder, m_dir.path() + QStringLiteral("/materia/"));
    // The archive folder did not exist before; the backup creates it.
    QVERIFY(QDir(m_folder).exists());
    QVERIFY(QFileInfo::exists(m_chosenFile));

    // Row 1 is MAT, just below the general row; removing it needs the removal word first.
    m_screen->subjectGrid()->selectRow(1);
    enterCode(m_keys.maintenanceWord(QStringLiteral("materiaRemover")));
    QTest::mouseClick(m_screen->removeSubjectButton(), Qt::LeftButton);
    QCOMPARE(m_screen->subjectGrid()->rowCount(), 1);

    m_notifier.scriptAnswers({true, true});
    QTest::mouseClick(m_screen->restoreButton(), Qt::LeftButton);
    QCOMPARE(m_actions.last(), SubjectsScreen::FileAction::Open);
    // With both answers yes and the dialog still returning the backup, the restore brings back
    // MAT's subject and sector rows.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM materia WHERE codM='MAT'")), QStringLiteral("2"));
    QCOMPARE(m_screen->subjectGrid()->rowCount(), 2);
}

QTEST_MAIN(TestSubjectsScreen)
#include "tst_subjectsscreen.moc"
