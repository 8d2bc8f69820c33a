/*
 * Tests of the correction screen, built from a small in-memory project and a Settings file in a
 * fresh temporary folder. The tests run with or without a database server. Without one, the
 * DataModule gets default settings, and tests that read the batch table skip through
 * CORVELA_REQUIRE_DATABASE. With a server, init() recreates the catalogue with two projects and a
 * batch table holding one more card than the in-memory input, so a later run can show that it
 * rereads the batch. Assertions look at the switches written to the settings file, the log lines,
 * the labels, the notices and the catalogue stamp written on close.
 */
#include "core/codecs/TimeStamp.h"
#include "core/config/Settings.h"
#include "core/correction/CorrectionRun.h"
#include "core/data/DataModule.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleSheet.h"
#include "gui/correction/CorrectionScreen.h"
#include "gui/correction/CorrectionSwitches.h"
#include "gui/printing/ReportPreview.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace corvela;

namespace {

// The project reference. Result files and the batch table name are both derived from it.
const QString kReference = QStringLiteral("Prova_1");
// The batch table is named reference + "_lote". init() recreates it from scratch each time.
const QString kBatch = QStringLiteral("Prova_1_lote");
// Both catalogue rows start with this nfac. Closing must change only row 1, and only after a run.
const QString kOldStamp = QStringLiteral("0000000000");

// One sheet of three questions, all of subject MAT; three cards, one of a student the roster lacks.
correction::CorrectionInput smallProject(const QString& folder, bool withQuestions = true)
{
    // The input is built in memory, so a run works without a server. Its three cards are what the
    // first run counts.
    correction::CorrectionInput input;
    input.proj = QStringLiteral("Prova");
    input.projr = kReference;
    input.description = QStringLiteral("Prova bimestral");
    input.points = 3;
    input.folder = folder;
    // Sheet A is the only sheet. Its column Prova_A in the batch table holds each card's answers.
    input.sheets.append({u'A', QStringLiteral("Prova_A"), 3, QStringLiteral("ABC"), {}});
    input.rules = rules::newRuleSheet();
    // With withQuestions false the rule sheet gets no subject and no question row, which is the
    // case ruleWithoutQuestionsAbandonsTheRun uses.
    if (withQuestions) {
        input.rules.setValue(rules::rootRow(input.rules), rules::rule_field::members, QStringLiteral("MAT"));
        rules::appendRuleRow(input.rules, {QStringLiteral("A"), 1, QStringLiteral("MAT"),
                                           QStringLiteral("Matemática"), 0, QStringLiteral("1-2-3")});
    }
    input.roster.insert(QStringLiteral("001"),
                        {QStringLiteral("Ana"), QStringLiteral("11"), QStringLiteral("Cent"),
                         QStringLiteral("9"), QStringLiteral("A")});
    input.roster.insert(QStringLiteral("002"),
                        {QStringLiteral("Bia"), QStringLiteral("12"), QStringLiteral("Cent"),
                         QStringLiteral("9"), QStringLiteral("A")});
    // Ten zeros fill the same card field for every card.
    const QString zeros(10, u'0');
    input.cards.push_back({QStringLiteral("001"), QStringLiteral("g1"), zeros, {QStringLiteral("ABC")}, {}});
    input.cards.push_back({QStringLiteral("002"), QStringLiteral("g2"), zeros, {QStringLiteral("ABA")}, {}});
    // Card 009 has no roster entry. The run still counts it among the three cards checked.
    input.cards.push_back({QStringLiteral("009"), QStringLiteral("g9"), zeros, {QStringLiteral("C")}, {}});
    return input;
}

} // namespace

class TestCorrectionScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void switchesAreWrittenWhenToggled_data();
    void switchesAreWrittenWhenToggled();
    void rankChoiceIsWritten();
    void runLogsItsStepsAndSaysFoi();
    void laterRunReadsTheBatchAgain();
    void weightTableWaitsForARun();
    void ruleWithoutQuestionsAbandonsTheRun();
    void verifyCountsTheBatch();
    void closingStampsTheProjectOnlyAfterARun_data();
    void closingStampsTheProjectOnlyAfterARun();

private:
    std::unique_ptr<CorrectionScreen> screen(bool withQuestions = true);
    QString folder() const { return m_folder->path() + u'/'; }

    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    std::unique_ptr<data::DataModule> m_module;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Settings> m_settings;
};

void TestCorrectionScreen::initTestCase()
{
    // The server is optional. Without it, m_db never starts and the tests below that need rows
    // call CORVELA_REQUIRE_DATABASE.
    if (test::DatabaseTestCase::available())
        CORVELA_START_DATABASE(m_db, Scratch);
    // Without a server the module is built from default connection settings, so the screen can
    // still be constructed and run from its in-memory input.
    m_module = m_db.started() ? m_db.connectedModule(m_notifier)
                              : std::make_unique<data::DataModule>(data::ConnectionSettings{}, m_notifier);
    QVERIFY(m_module);
}

// A fresh configuration file and project folder; with the server, the project in the catalogue
// and a batch of four cards, two of them of the same student.
void TestCorrectionScreen::init()
{
    // Notices from the previous test are dropped, so lastAviso() reflects only this one.
    m_notifier.clear();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_settings = std::make_unique<Settings>(m_folder->filePath(QStringLiteral("corvela.ini")));
    // Without a server only the folder and the settings file are prepared.
    if (!m_db.started())
        return;
    QVERIFY(m_db.createCatalogue());
    // Rows 1 and 2 share the old stamp. The closing test checks that only the open project, id 1,
    // is restamped.
    QVERIFY(m_db.run(
        QStringLiteral("insert into wwwKelumprojeto (id, atv, proj, projr, pontos, nfac) values "
                       "(1, 'A', 'Prova', 'Prova_1', 3, '%1'), (2, 'A', 'Outra', 'Outra_2', 3, '%1')")
            .arg(kOldStamp)));
    // Dropped first so each test starts with exactly the four rows inserted below.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kBatch));
    QVERIFY(m_db.run(QStringLiteral("create table ") + kBatch +
                     QStringLiteral(" (id int not null auto_increment, na varchar(10), ngi varchar(15), "
                                    "cad varchar(10), Prova_A varchar(3), primary key (id))")));
    // Four rows, two of them with card number 002, against three cards in the in-memory input.
    // This is what makes a later run count 4 and the verify report one repeat.
    QVERIFY(m_db.run(QStringLiteral("insert into ") + kBatch +
                     QStringLiteral(" (na, ngi, cad, Prova_A) values ('001', 'g1', '0', 'ABC'), "
                                    "('002', 'g2', '0', 'ABA'), ('009', 'g9', '0', 'C'), "
                                    "('002', 'g22', '0', 'CCC')")));
}

// Every call builds a new screen over the same settings object. A second screen shows what the
// first one left in the file.
std::unique_ptr<CorrectionScreen> TestCorrectionScreen::screen(bool withQuestions)
{
    return std::make_unique<CorrectionScreen>(*m_module, *m_settings, m_notifier,
                                              smallProject(folder(), withQuestions));
}

void TestCorrectionScreen::switchesAreWrittenWhenToggled_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("byDefault");
    QTest::addColumn<QString>("onCaption");
    QTest::addColumn<QString>("offCaption");

    // Each row gives the checkbox object name, its settings section, its default, and the captions
    // shown when on and off. Rows where both captions match check that the caption does not
    // change.
    QTest::newRow("area only") << "SoArea"
                               << "config" << false << "Corrigir apenas Área"
                               << "Corrigir tudo";
    QTest::newRow("subjects by sheet") << "separa"
                                       << "config" << false << "Separa matérias por folha."
                                       << "Separa matérias por folha.";
    QTest::newRow("item response weights") << "tri"
                                           << "config" << false << "TRI ->  Média+Discriminação"
                                           << "TRI ->  pontos";
    QTest::newRow("item response out of 1000") << "NormTRI"
                                               << "config" << true << "Normaliza TRI /1000"
                                               << "Normaliza TRI /1000";
    QTest::newRow("GER by points") << "GeralPtos"
                                   << "config" << false << "GER média por pontos"
                                   << "GER média das matérias";
    QTest::newRow("discrimination groups") << "ledmodo"
                                           << "geral" << false << "25/25 discriminação"
                                           << "30/70 discriminação";
}

// Each switch starts at its default, is in the file as soon as it is clicked, and a new screen
// opens as the last one was left.
void TestCorrectionScreen::switchesAreWrittenWhenToggled()
{
    QFETCH(QString, key);
    QFETCH(QString, section);
    QFETCH(bool, byDefault);
    QFETCH(QString, onCaption);
    QFETCH(QString, offCaption);

    auto first = screen();
    auto* box = first->switches()->findChild<QCheckBox*>(key);
    QVERIFY(box);
    QCOMPARE(box->isChecked(), byDefault);
    QCOMPARE(box->text(), byDefault ? onCaption : offCaption);
    box->click();
    QCOMPARE(box->text(), byDefault ? offCaption : onCaption);
    // The file is reopened through a new Settings on the same path, so the check proves the value
    // was written to disk on click, not just kept in memory.
    QCOMPARE(Settings(m_settings->path()).flag(section, key), !byDefault);

    // A new screen starts from the file, so the box opens in the state the first screen left it.
    auto second = screen();
    QCOMPARE(second->switches()->findChild<QCheckBox*>(key)->isChecked(), !byDefault);
}

void TestCorrectionScreen::rankChoiceIsWritten()
{
    auto first = screen();
    QComboBox* rank = first->switches()->rankChoice();
    // The rank choice defaults to "Pontos", offers three entries, and is stored under rankCorrecao
    // in the config section as soon as it changes.
    QCOMPARE(rank->currentText(), QStringLiteral("Pontos"));
    QCOMPARE(rank->count(), 3);
    rank->setCurrentText(QStringLiteral("Média Geral"));
    QCOMPARE(Settings(m_settings->path()).text(Settings::config(), QStringLiteral("rankCorrecao")),
             QStringLiteral("Média Geral"));
    QCOMPARE(screen()->switches()->rankChoice()->currentText(), QStringLiteral("Média Geral"));
}

void TestCorrectionScreen::runLogsItsStepsAndSaysFoi()
{
    auto s = screen();
    // Before any run the second caption is empty. After a successful run it reads "foi".
    QVERIFY(s->runSecondCaption().isEmpty());
    s->runButton()->click();
    QCOMPARE(s->runSecondCaption(), QStringLiteral("foi"));
    QVERIFY(s->runButton()->isEnabled());
    QVERIFY(s->closeButton()->isEnabled());
    // The step wheel ends at 7 after a full run.
    QCOMPARE(s->stepWheel()->value(), 7);
    QCOMPARE(s->pointsLabel()->text(), QStringLiteral("Total de pts:3"));
    // Three cards come from the in-memory input, including the one whose student is not on the
    // roster.
    QCOMPARE(s->cardsLabel()->text(), QStringLiteral("Provas 3 verificadas"));
    QVERIFY(s->triMaxLabel()->text().startsWith(QStringLiteral("TRImax=1000 em ")));
    QCOMPARE(s->triMaxCaption()->text(), QStringLiteral("/1000"));
    const auto finished = m_notifier.lastAviso();
    QCOMPARE(finished.text, correction::FinishedNotice);
    QCOMPARE(finished.notice, Notice::Done);
    QCOMPARE(finished.span, Notice::ShortRead);
    QVERIFY(QFileInfo::exists(folder() + kReference + QStringLiteral("_resu.dat")));

    // Every step's line, in order, with its duration on the same line.
    const QStringList lines = s->log()->toPlainText().split(u'\n');
    const QStringList steps{QStringLiteral("Inicio Correção"),
                            QStringLiteral("Gabaritos    "),
                            QStringLiteral("Correção primária"),
                            QStringLiteral("Totalizadores"),
                            QStringLiteral("Coordenador"),
                            QStringLiteral("Calculo TRI "),
                            QStringLiteral(" Rank"),
                            QStringLiteral("Construindo Boletins"),
                            QStringLiteral("Produz questões")};
    const QRegularExpression duration(QStringLiteral("  \\d+ mseg\\.$"));
    // Each step is searched only after the line of the previous one, so the loop also checks the
    // order of the steps.
    qsizetype from = 0;
    for (const QString& step : steps) {
        const auto at = std::find_if(lines.begin() + from, lines.end(),
                                     [&step](const QString& line) { return line.startsWith(step); });
        QVERIFY2(at != lines.end(), qPrintable(step));
        // The opening line has no duration. Every later step must end with two spaces, a number
        // and " mseg.".
        if (step != steps.front())
            QVERIFY2(duration.match(*at).hasMatch(), qPrintable(*at));
        // The next search starts just past the line matched here.
        from = at - lines.begin() + 1;
    }
    // The total count line can be anywhere in the log.
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("TOTAL DE PROVAS: 3"));
    }));
}

// The opening read three cards; a fourth came in since (another workstation reads sheets into the
// same batch): the next run grades it.
void TestCorrectionScreen::laterRunReadsTheBatchAgain()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    auto s = screen();
    s->runButton()->click();
    QCOMPARE(s->cardsLabel()->text(), QStringLiteral("Provas 3 verificadas"));
    // The second run reads the batch table again, which holds four rows, so both the label and the
    // log total go from 3 to 4.
    s->runButton()->click();
    QCOMPARE(s->runSecondCaption(), QStringLiteral("foi"));
    QCOMPARE(s->cardsLabel()->text(), QStringLiteral("Provas 4 verificadas"));
    QVERIFY(s->log()->toPlainText().contains(QStringLiteral("TOTAL DE PROVAS: 4")));
}

// "Tabela Questão TRI" reads the saved group table: before any run there is none.
void TestCorrectionScreen::weightTableWaitsForARun()
{
    // Before a run there is no group table, so the button only raises an error notice and creates
    // no preview.
    auto s = screen();
    s->weightTableButton()->click();
    const auto refused = m_notifier.lastAviso();
    QCOMPARE(refused.text, QStringLiteral("corrigir primeiro"));
    QCOMPARE(refused.notice, Notice::Error);
    QCOMPARE(refused.span, Notice::ShortRead);
    QVERIFY(s->findChildren<ReportPreview*>().isEmpty());

    // After a run the same button opens exactly one visible preview with at least one page.
    s->runButton()->click();
    s->weightTableButton()->click();
    const QList<ReportPreview*> previews = s->findChildren<ReportPreview*>();
    QCOMPARE(previews.size(), 1);
    QVERIFY(previews.front()->isVisible());
    QVERIFY(previews.front()->prepared().pageCount() >= 1);
}

void TestCorrectionScreen::ruleWithoutQuestionsAbandonsTheRun()
{
    // With no questions in the rule sheet the run stops early. The log says so, the caption stays
    // empty, the button stays usable and no result file is written.
    auto s = screen(false);
    s->runButton()->click();
    QVERIFY(s->runSecondCaption().isEmpty());
    QVERIFY(s->runButton()->isEnabled());
    QVERIFY(s->log()->toPlainText().contains(QStringLiteral("ABANDONA....")));
    const auto refused = m_notifier.lastAviso();
    QCOMPARE(refused.text, correction::NoQuestionsNotice);
    QCOMPARE(refused.notice, Notice::Error);
    QCOMPARE(refused.span, Notice::Read);
    // The _resu.dat file only appears after a completed run, as runLogsItsStepsAndSaysFoi shows.
    QVERIFY(!QFileInfo::exists(folder() + kReference + QStringLiteral("_resu.dat")));
}

void TestCorrectionScreen::verifyCountsTheBatch()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    auto s = screen();
    // Old text is put in first. The exact comparison below proves verify replaces the log rather
    // than appending to it.
    s->log()->setPlainText(QStringLiteral("linha antiga"));
    s->verifyButton()->click();
    // "Lote qta =4" matches the four batch rows. The 1 on the "Rp" lines fits the one card number,
    // 002, that appears twice. The block ends with a rule of 29 dashes.
    QCOMPARE(s->log()->toPlainText().split(u'\n'),
             (QStringList{"CONTAGEM DE LOTE", "", "Lote qta =4", "Rp lote qta =1", QString(29, u'-'),
                          "Abre qta =4", "Rp abre qta =1"}));
}

void TestCorrectionScreen::closingStampsTheProjectOnlyAfterARun_data()
{
    QTest::addColumn<bool>("run");
    QTest::newRow("after a run") << true;
    QTest::newRow("without a run") << false;
}

void TestCorrectionScreen::closingStampsTheProjectOnlyAfterARun()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    QFETCH(bool, run);
    auto s = screen();
    // closed must be emitted exactly once whether or not a run happened.
    QSignalSpy closed(s.get(), &CorrectionScreen::closed);
    if (run)
        s->runButton()->click();
    // Taken before closing so the new stamp can be checked as not earlier than it.
    const QString before = stamp::longStamp();
    s->closeButton()->click();
    QCOMPARE(closed.count(), 1);
    const QString stamped =
        m_db.value(QStringLiteral("select nfac from wwwKelumprojeto where id=1")).toString();
    if (run) {
        // A run followed by close writes a ten-character stamp to row 1 that is not earlier than
        // before. Without a run the old stamp stays.
        QCOMPARE(stamped.size(), 10);
        // Stamps sort in time order.
        QVERIFY2(stamped >= before, qPrintable(stamped + u' ' + before));
    } else {
        QCOMPARE(stamped, kOldStamp);
    }
    // Row 2 is a different project, so closing never touches its stamp.
    QCOMPARE(m_db.value(QStringLiteral("select nfac from wwwKelumprojeto where id=2")).toString(), kOldStamp);
}

int main(int argc, char** argv)
{
    // A full QApplication is built before the test object, because the screen under test needs
    // widgets.
    QApplication app(argc, argv);
    TestCorrectionScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_correctionscreen.moc"
