/*
 * Loads a project from an inline JSON document into a scratch database, opens it through the
 * catalogue, the sheet set and the rule store, grades it with default options, and checks the
 * exported student and mark tables. initTestCase must run first. It starts the database, writes
 * settings into a temporary folder, and creates the catalogue and roster tables that the load
 * needs. The test then carries the one project reference returned by the load through every later
 * step, so each step reads what the step before it saved.
 */
#include "core/config/Settings.h"
#include "core/correction/CorrectionOpening.h"
#include "core/correction/CorrectionRun.h"
#include "core/correction/ResultExport.h"
#include "core/data/DataModule.h"
#include "core/exchange/ProjectJson.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/Catalogue.h"
#include "core/project/SheetSet.h"
#include "core/rules/RuleStore.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;

namespace {

// The loader, the catalogue and the correction opening all get the same client code. The loader,
// the sheet set and the rule store all get the same project key. Each of them therefore sees the
// project under one identity.
const QString kClient = QStringLiteral("12345");
const QByteArray kProjectKey = QByteArrayLiteral("chave dos projetos nos testes");

// One sheet whose last question is annulled, three students, one card of a stranger.
const char* const kDocument = R"({
  "name": "Prova",
  "description": "Prova de matemática",
  "group": "9ano",
  "year": "2026",
  "roster": "cadastro",
  "sectorisation": "manual",
  "sheets": [{"key": "ABCD+"}],
  "rules": [
    {"nv": "0", "id": 0, "cod": "GER", "desc": "Média Geral", "cor": 1, "elementos": "MAT"},
    {"nv": "A", "id": 100, "cod": "MAT", "desc": "Matemática, 1º", "cor": 2, "elementos": "1-2-3-4-5"}
  ],
  "students": [
    {"na": "0000001", "nome": "Souza, Ana", "numero": "11", "fr": "0001", "gr": "009", "sl": "A"},
    {"na": "0000002", "nome": "Bruno Lima", "numero": "12", "fr": "0001", "gr": "009", "sl": "A"}
  ],
  "cards": [
    {"na": "0000001", "answers": {"A": "ABCDA"}},
    {"na": "0000002", "answers": {"A": "ABDDE"}},
    {"na": "0000009", "answers": {"A": "EEEE"}}
  ]
})";

} // namespace

// A project made from a document, opened as the correction screen opens it, graded and exported:
// what a school's script does without the window.
class TestGradeDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadedProjectIsGradedAndExported();

private:
    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    // Bound to m_db's notifier and module when the object is built; m_db is declared first, so it
    // is constructed before these references take its members.
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Created in initTestCase over an ini file inside m_dir, so the settings file lives in the
    // temporary folder and is removed with it.
    std::unique_ptr<Settings> m_settings;
};

void TestGradeDocument::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("Corvela.ini")));
    // Both tables must exist before loadProject is called; initTestCase runs once, before the test
    // slot.
    QVERIFY(m_db.createCatalogue());
    QVERIFY(m_db.createRoster(QStringLiteral("cad_cadastro")));
}

void TestGradeDocument::loadedProjectIsGradedAndExported()
{
    // Loads the whole document as one project, and on failure the error text becomes the test
    // message. The projr of the result is the reference that every later call uses.
    const auto loaded = exchange::loadProject(
        test::installationContext(
            *m_module, m_notifier,
            {.settings = m_settings.get(), .clientCode = kClient, .projectKey = kProjectKey}),
        QJsonDocument::fromJson(kDocument).object());
    QVERIFY2(loaded, qPrintable(loaded.error()));
    const QString projr = loaded.value().projr;

    // The catalogue gets no project key, unlike the sheet set and the rule store below. Its root
    // is the temporary folder with a trailing slash.
    project::Catalogue catalogue(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = kClient}),
        m_dir.path() + u'/');
    auto context = catalogue.abre(projr);
    QVERIFY2(context, qPrintable(context.error()));
    project::SheetSet sheets(test::installationContext(*m_module, m_notifier, {.projectKey = kProjectKey}));
    QVERIFY(sheets.abreFolhas(context.value().proj, projr));
    rules::RuleStore rules(test::installationContext(*m_module, m_notifier, {.projectKey = kProjectKey}));
    // abreCorrecao is given the addresses of the opened context, sheets and rules, which all stay
    // alive to the end of the test. A refusal carries a message in place of an input.
    const correction::Opening opening =
        correction::CorrectionOpening(
            test::installationContext(*m_module, m_notifier,
                                      {.settings = m_settings.get(), .clientCode = kClient}))
            .abreCorrecao({&context.value(), &sheets, &rules});
    QVERIFY2(opening.ok(), qPrintable(opening.refusal.message));
    const auto run = correction::runCorrection(*opening.input, correction::CorrectionOptions{});
    QVERIFY2(run, qPrintable(run.error()));
    // Three cards are graded: the two roster students and the card whose na is not in the roster.
    QCOMPARE(run.value().cards, 3);

    // The export uses its own named connection. The block makes the database handle go out of
    // scope before removeDatabase, which Qt needs in order to drop the connection without warning
    // about handles still in use.
    const QString connection = QStringLiteral("exportacao");
    QByteArray students;
    QByteArray marks;
    {
        auto db =
            correction::openResultTables(connection, catalogue.projectFolder(projr), projr,
                                         {correction::ResultTable::Students, correction::ResultTable::Marks});
        QVERIFY2(db, qPrintable(db.error()));
        auto json = correction::exportResultTable(db.value(), projr, correction::ResultTable::Students,
                                                  correction::ExportFormat::Json);
        auto csv = correction::exportResultTable(db.value(), projr, correction::ResultTable::Marks,
                                                 correction::ExportFormat::Csv);
        QVERIFY(json && csv);
        students = json.value();
        marks = csv.value();
    }
    QSqlDatabase::removeDatabase(connection);

    // 5 of 5 (the annulled one included), 4 of 5, and the annulled one alone; ranks 100 - 100 k / 3.
    const QJsonArray rows = QJsonDocument::fromJson(students).array();
    // One row per card, compared by index, so the rows must come in the document's card order.
    QCOMPARE(rows.size(), 3);
    // Key ABCD+ with the fifth question annulled. ABCDA has four right plus the annulled one, 5 of
    // 5, so 100,0. ABDDE misses the third question, giving 4 and 80,0. EEEE earns only the
    // annulled one, giving 1 and 20,0. The stranger's name is its na followed by " s/c".
    const char* expected[][5] = {{"0000001", "Souza, Ana", "5", "100,0", "100"},
                                 {"0000002", "Bruno Lima", "4", "80,0", "66.67"},
                                 {"0000009", "0000009 s/c", "1", "20,0", "33.33"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject row = rows.at(i).toObject();
        QCOMPARE(row.value("na").toString(), QString::fromUtf8(expected[i][0]));
        QCOMPARE(row.value("nome").toString(), QString::fromUtf8(expected[i][1]));
        QCOMPARE(QString::number(row.value("ptos").toInteger()), QString::fromUtf8(expected[i][2]));
        QCOMPARE(row.value("MAT").toString(), QString::fromUtf8(expected[i][3]));
        // GER lists only MAT, so its value equals MAT's on every row.
        QCOMPARE(row.value("GER").toString(), QString::fromUtf8(expected[i][3]));
        // QString::number prints six significant digits, so an unrounded third would read 66.6667;
        // matching 66.67 shows the rank is saved with two decimals. The second row, k = 1, gives
        // 100 - 100/3 = 66.67.
        QCOMPARE(QString::number(row.value("rank").toDouble()), QString::fromUtf8(expected[i][4]));
    }
    // The CSV a Brazilian spreadsheet opens: byte order mark, ";" between the fields.
    QCOMPARE(marks, QByteArray("\xEF\xBB\xBFna;A\r\n0000001;11111\r\n0000002;11011\r\n0000009;00001\r\n"));
}

// QTEST_GUILESS_MAIN builds a core application object with no GUI.
QTEST_GUILESS_MAIN(TestGradeDocument)
#include "tst_gradedocument.moc"
