/*
 * Checks the loading of a project from a JSON document into the database. The whole fixture is
 * expected in the project catalogue, sheets, rules, roster, batch and subject tables. Documents
 * with one field altered must be refused with a path-prefixed message, and a refused or failed
 * load must leave every table's row count as it was. The same executable also acts as a second
 * station: started with --load-and-hang, it loads the fixture and blocks while writing the cards.
 * Two cases use this, one killing that station mid-transaction and one grading another project
 * beside it. Each case starts from the catalogue table alone plus a fresh two-student roster.
 */
#include "core/batch/BatchLayout.h"
#include "core/config/Settings.h"
#include "core/correction/GradeProject.h"
#include "core/data/DataModule.h"
#include "core/exchange/ProjectJson.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/BookletTable.h"
#include "core/project/Catalogue.h"
#include "core/project/SheetSet.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleStore.h"
#include "core/subjects/SubjectCatalogue.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace corvela;

namespace {

// New students get a generated ngi of this code followed by their na, e.g. 0000001 becomes
// "123450000001".
const QString kClient = QStringLiteral("12345");
// The same key is passed to the load and to every SheetSet and RuleStore that reads the project
// back.
const QByteArray kProjectKey = QByteArrayLiteral("chave dos projetos nos testes");

// Two sheets with booklets and an essay; the first sheet's booklets move its questions around,
// the second sheet has no booklet table of its own. Student 0000002 is in the roster already.
const char* const kFixture = R"({
  "name": "Simul01",
  "description": "Simulado do 1º bimestre",
  "group": "9ano",
  "observations": "turmas da manhã",
  "year": "2026",
  "roster": "cadastro",
  "sectorisation": "automática",
  "essay": true,
  "booklets": true,
  "sheets": [
    {"key": "ABCDE", "booklets": [
      {"t2": 2, "g2": "B", "t3": 5, "g3": "E"},
      {"t2": 1, "g2": "A", "t3": 4, "g3": "D"},
      {"t2": 3, "g2": "C", "t3": 3, "g3": "C"},
      {"t2": 5, "g2": "E", "t3": 2, "g3": "B"},
      {"t2": 4, "g2": "D", "t3": 1, "g3": "A", "t4": 0, "g4": ""}]},
    {"key": "EDC+A"}
  ],
  "subjects": [
    {"code": "MAT", "shortName": "Matemática", "name": "Matemática básica", "colour": 255,
     "sectors": [{"code": "ALG", "shortName": "Álgebra"}]}
  ],
  "rules": [
    {"nv": "0", "id": 0, "cod": "GER", "desc": "Média Geral", "cor": 9868950, "elementos": "MAT-RED"},
    {"nv": "1", "id": 10, "cod": "MAT", "desc": "Matemática", "cor": 255, "elementos": "MAT_-ALG_"},
    {"nv": "2", "id": 1000, "cod": "RED", "desc": "Redação", "cor": 255, "elementos": "RED1-RED2",
     "formula": "max=20"},
    {"nv": "A", "id": 100, "cod": "MAT_", "desc": "Geometria", "cor": 33023, "elementos": "1-2-3"},
    {"nv": "A", "id": 110, "cod": "ALG_", "desc": "Álgebra", "cor": 33023, "elementos": "4-5"},
    {"nv": "B", "id": 200, "cod": "ALG_", "desc": "Álgebra", "cor": 33023, "elementos": "1-2-3-4-5"},
    {"nv": "R", "id": 1100, "cod": "RED1", "desc": "Comp 1", "cor": 255, "elementos": "100"},
    {"nv": "R", "id": 1200, "cod": "RED2", "desc": "Comp 2", "cor": 255, "elementos": "100"}
  ],
  "students": [
    {"na": "0000001", "nome": "Ana Souza", "numero": "11", "fr": "0001", "gr": "009", "sl": "A"},
    {"na": "0000002", "nome": "Bruno Lima", "numero": "12", "fr": "0001", "gr": "009", "sl": "B"},
    {"na": "0000003", "nome": "Carla Dias", "numero": "13", "fr": "0002", "gr": "009", "sl": "A"}
  ],
  "cards": [
    {"na": "0000001", "cad": "2", "answers": {"A": "BACED", "B": "EDCBA"}, "redacao": "0812"},
    {"na": "0000002", "ngi": "NGI0002", "answers": {"A": "ABCDE"}},
    {"na": "0000009", "cad": "01", "answers": {"B": "ED"}}
  ]
})";

QJsonObject fixture()
{
    // The document is parsed again on every call, so each caller gets its own copy to alter.
    return QJsonDocument::fromJson(kFixture).object();
}

// The document with the value at a path of keys and indexes ("sheets", "1", "key") replaced, or
// removed when the value is undefined.
QJsonValue replaced(const QJsonValue& node, QStringList steps, const QJsonValue& value)
{
    // Each level consumes one step. For example, "sheets/1/key" walks into the object's sheets,
    // then array index 1, then replaces key there. Altered copies are rebuilt on the way back up.
    const QString step = steps.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = step.toInt();
        array[index] = steps.isEmpty() ? value : replaced(array.at(index), steps, value);
        return array;
    }
    // A key missing on the path gives an undefined value whose toObject is empty, so a new key is
    // added. This is how "cards/1/answers/C" creates a C entry.
    QJsonObject object = node.toObject();
    // Removal applies only to the last step and only on objects.
    if (steps.isEmpty() && value.isUndefined())
        object.remove(step);
    else
        object[step] = steps.isEmpty() ? value : replaced(object.value(step), steps, value);
    return object;
}

QJsonObject changed(const QString& path, const QJsonValue& value)
{
    return replaced(fixture(), path.split(u'/'), value).toObject();
}

QJsonArray shortBooklet()
{
    // The result has four rows for a five-question key; it feeds the "booklet table too short"
    // refusal.
    QJsonArray rows = fixture()["sheets"][0]["booklets"].toArray();
    rows.removeLast();
    return rows;
}

// Another station loading the fixture into the database `name`; it stops for good once it writes
// the cards, its transaction open, until it is killed.
int loadAndHang(const QString& name, const QString& folder)
{
    // Attaches to the parent's existing database by name instead of creating one. It returns 2
    // when it cannot attach or connect, 1 when the load fails, and 0 when the load succeeds.
    test::DatabaseTestCase db;
    RecordingNotifier notifier;
    if (!db.attach(name))
        return 2;
    auto module = db.connectedModule(notifier);
    if (!module)
        return 2;
    // A separate ini in the shared folder, so this station does not write to the parent's
    // Corvela.ini.
    Settings settings(folder + QStringLiteral("/outra-estacao.ini"));
    // Every progress step is printed and flushed at once, so the parent's readLine sees it while
    // the child is still running. At the card step the child pauses forever, keeping its
    // transaction open until it is killed.
    const auto step = [](const QString& line) {
        std::printf("%s\n", qUtf8Printable(line));
        std::fflush(stdout);
        if (line == u"gravando cartões")
            for (;;)
                ::pause();
    };
    auto loaded = exchange::loadProject(
        test::installationContext(*module, notifier,
                                  {.settings = &settings, .clientCode = kClient, .projectKey = kProjectKey}),
        fixture(), step);
    return loaded ? 0 : 1;
}

} // namespace

class TestProjectLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadsWholeProject();
    void basicRuleWhenNoneGiven();
    void refusals_data();
    void refusals();
    void existingNameRefused();
    void failedWriteLeavesNothing();
    void loadKilledHalfWayLeavesNothingInTheWay();
    void gradingRunsBesideALongLoad();

private:
    // Another station's load of the fixture, stopped inside its transaction as it writes the cards.
    bool startHangingLoad(QProcess& station);
    Result<exchange::ProjectLoadResult> load(const QJsonObject& document);
    // Every table of the database with its row count, to show that a refusal left nothing.
    QStringList snapshot() const;
    QList<QStringList> rows(const QString& sql) const;

    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    // Both are bound to members of m_db, so they must be declared after it.
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Created in initTestCase inside the temporary folder.
    std::unique_ptr<Settings> m_settings;
};

void TestProjectLoad::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("Corvela.ini")));
    // The client folder, where a correction leaves its result files.
    qputenv("CORVELA_ROOT", QFile::encodeName(m_dir.path()));
}

void TestProjectLoad::init()
{
    // Snapshot entries read "table count". Matching the name followed by a space keeps only the
    // catalogue table, and section takes the name back out for the DROP.
    QVERIFY(m_db.createCatalogue());
    for (const QString& table : snapshot())
        if (!table.startsWith(u"wwwKelumprojeto "))
            QVERIFY(m_db.run(QStringLiteral("DROP TABLE ") + table.section(u' ', 0, 0)));
    // Bruno antigo (0000002) is there to be updated by the load; 0000100 is not in the document
    // and must come out untouched.
    QVERIFY(m_db.createRoster(QStringLiteral("cad_cadastro")));
    QVERIFY(
        m_db.run(QStringLiteral("INSERT INTO cad_cadastro (nome, na, numero, turma) VALUES "
                                "('Bruno antigo', '0000002', '99', '9B'), ('Outro', '0000100', '1', '8A')")));
    m_notifier.clear();
}

Result<exchange::ProjectLoadResult> TestProjectLoad::load(const QJsonObject& document)
{
    return exchange::loadProject(
        test::installationContext(
            *m_module, m_notifier,
            {.settings = m_settings.get(), .clientCode = kClient, .projectKey = kProjectKey}),
        document);
}

// Row counts only, ordered by table name, so any created or dropped table, or any added or removed
// row, changes the list.
QStringList TestProjectLoad::snapshot() const
{
    QStringList tables;
    for (const QStringList& row :
         rows(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = '%1' "
                             "ORDER BY table_name")
                  .arg(m_db.name())))
        tables << row.first() + u' ' +
                      m_db.value(QStringLiteral("SELECT count(*) FROM ") + row.first()).toString();
    return tables;
}

QList<QStringList> TestProjectLoad::rows(const QString& sql) const
{
    // Reads through m_db.root(), separate from the module used by the load.
    QSqlQuery query(m_db.root());
    if (!query.exec(sql))
        return {{QStringLiteral("erro: ") + sql}};
    QList<QStringList> result;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
        result << row;
    }
    return result;
}

void TestProjectLoad::loadsWholeProject()
{
    auto loaded = load(fixture());
    QVERIFY2(loaded, qPrintable(loaded.error()));
    const QString projr = loaded.value().projr;
    QVERIFY(projr.startsWith(u"Simul01_"));
    // Card 0000009 has no student entry, yet it still counts as a card.
    QCOMPARE(loaded.value().cards, 3);
    QCOMPARE(loaded.value().students, 3);

    project::Catalogue catalogue(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = kClient}),
        m_dir.filePath(QStringLiteral("cliente/")));
    auto opened = catalogue.abre(projr);
    QVERIFY2(opened, qPrintable(opened.error()));
    const project::ProjectContext& context = opened.value();
    QCOMPARE(context.proj, QStringLiteral("Simul01"));
    QCOMPARE(context.description, QStringLiteral("Simulado do 1º bimestre"));
    QCOMPARE(context.year, QStringLiteral("2026"));
    QCOMPARE(context.rosterTable, QStringLiteral("cad_cadastro"));
    QCOMPARE(context.sectorisation, QStringLiteral("automática"));
    QVERIFY(context.essay);
    QVERIFY(context.booklets);
    QCOMPARE(context.sheets, 2);
    // Ten questions in the leaves and the essay's "max=20".
    QCOMPARE(context.points, 30);
    QCOMPARE(rows(QStringLiteral("SELECT grupo, obs FROM wwwKelumprojeto")),
             (QList<QStringList>{{QStringLiteral("9ano"), QStringLiteral("turmas da manhã")}}));

    project::SheetSet sheets(test::installationContext(*m_module, m_notifier, {.projectKey = kProjectKey}));
    QVERIFY(sheets.abreFolhas(context.proj, projr));
    QCOMPARE(sheets.sheetCount(), 2);
    QCOMPARE(sheets.key(1).trimmed(), QStringLiteral("ABCDE"));
    QCOMPARE(sheets.key(2).trimmed(), QStringLiteral("EDC+A"));
    QCOMPARE(sheets.questionCount(2), 5);
    sheets.setaFolha(1);
    // For every booklet field, values absent from the document, such as t4 on rows 0 to 3, read as
    // 0 and "" through toInt and toString, so the stored table must hold 0 and "" there too.
    const QJsonArray booklets = fixture()["sheets"][0]["booklets"].toArray();
    QCOMPARE(sheets.booklet().rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        // The first booklet position always equals the question's own number.
        QCOMPARE(sheets.booklet().integer(row, u"t1"), row + 1);
        for (int number = project::FirstBooklet; number <= project::LastBooklet; ++number) {
            const QJsonObject given = booklets.at(row).toObject();
            QCOMPARE(sheets.booklet().integer(row, project::positionField(number)),
                     given.value(project::positionField(number)).toInt());
            QCOMPARE(sheets.booklet().text(row, project::letterField(number)),
                     given.value(project::letterField(number)).toString());
        }
    }
    // The second sheet has no booklet table in the document, yet it still stores five rows, with
    // position 0 for the other booklets.
    sheets.setaFolha(2);
    QCOMPARE(sheets.booklet().rowCount(), 5);
    QCOMPARE(sheets.booklet().integer(4, u"t2"), 0);

    rules::RuleStore store(test::installationContext(*m_module, m_notifier, {.projectKey = kProjectKey}));
    const auto stored = store.abreRegra(projr);
    QVERIFY(stored);
    QCOMPARE(stored->points, 30);
    const QJsonArray given = fixture()["rules"].toArray();
    // Rules are stored in document order, one row per item; an absent formula compares as "".
    QCOMPARE(stored->rules.rowCount(), given.size());
    for (int row = 0; row < given.size(); ++row) {
        const QJsonObject item = given.at(row).toObject();
        for (const QString& field : {QStringLiteral("nv"), QStringLiteral("cod"), QStringLiteral("desc"),
                                     QStringLiteral("elementos"), QStringLiteral("formula")})
            QCOMPARE(stored->rules.text(row, field), item.value(field).toString());
        QCOMPARE(stored->rules.integer(row, u"id"), item.value(u"id").toInt());
        QCOMPARE(stored->rules.integer(row, u"cor"), item.value(u"cor").toInt());
    }

    // Student 0000002 takes the document's fields and keeps the rest; 0000100 is left alone.
    QCOMPARE(
        rows(QStringLiteral("SELECT na, nome, numero, fr, gr, sl, ngi, turma FROM cad_cadastro ORDER BY na")),
        (QList<QStringList>{
            {"0000001", "Ana Souza", "11", "0001", "009", "A", "123450000001", "<null>"},
            {"0000002", "Bruno Lima", "12", "0001", "009", "B", "<null>", "9B"},
            {"0000003", "Carla Dias", "13", "0002", "009", "A", "123450000003", "<null>"},
            {"0000100", "Outro", "1", "<null>", "<null>", "<null>", "<null>", "8A"},
        }));

    // cad is padded on the right to ten digits, so "2" becomes "2000000000" and "01" becomes
    // "0100000000". tipo marks the answered sheets by position. Answers are padded to the sheet's
    // five questions ("ED" becomes "ED   "). fr, gr and sl come from the student, so they are null
    // for 0000009. ngi = nfi is 0 only where the document gave an ngi. The generated ngi values
    // are not fixed, so each is compared with itself.
    const QList<QStringList> cards =
        rows(QStringLiteral("SELECT na, cad, tipo, Simul01_A, Simul01_B, redacao, fr, gr, sl, ngi = nfi, "
                            "ngi FROM %1_lote ORDER BY id")
                 .arg(projr));
    QCOMPARE(cards, (QList<QStringList>{
                        {"0000001", "2000000000", "AB........", "BACED", "EDCBA", "0812", "0001", "009", "A",
                         "1", cards.value(0).value(10)},
                        {"0000002", "0000000000", "A.........", "ABCDE", "<null>", "<null>", "0001", "009",
                         "B", "0", "NGI0002"},
                        {"0000009", "0100000000", ".B........", "<null>", "ED   ", "<null>", "<null>",
                         "<null>", "<null>", "1", cards.value(2).value(10)},
                    }));

    // The subject gets an "M" row with "----" and two sectors: ALG_ from the document, and MAT_
    // carrying the subject's own names.
    QCOMPARE(rows(QStringLiteral("SELECT c, codM, codS, nomecurto, nome FROM materia WHERE codM = 'MAT' "
                                 "ORDER BY codS")),
             (QList<QStringList>{
                 {"M", "MAT", "----", "Matemática", "Matemática básica"},
                 {"S", "MAT", "ALG_", "Álgebra", "Álgebra"},
                 {"S", "MAT", "MAT_", "Matemática", "Matemática básica"},
             }));
}

// Sheets ABCDE and ABC give 5 + 3 = 8 points.
void TestProjectLoad::basicRuleWhenNoneGiven()
{
    QJsonObject document = changed(QStringLiteral("rules"), QJsonValue::Undefined);
    document[u"sheets"] = QJsonArray{QJsonObject{{"key", "ABCDE"}}, QJsonObject{{"key", "ABC"}}};
    document.remove(u"sectorisation");
    document[u"booklets"] = false;
    document[u"essay"] = false;
    // Cards are emptied because the fixture's first card has an essay answer, which is refused
    // when essay is false.
    document[u"cards"] = QJsonArray{};
    auto loaded = load(document);
    QVERIFY2(loaded, qPrintable(loaded.error()));

    project::Catalogue catalogue(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = kClient}),
        m_dir.filePath(QStringLiteral("cliente/")));
    auto opened = catalogue.abre(loaded.value().projr);
    QVERIFY2(opened, qPrintable(opened.error()));
    QCOMPARE(opened.value().points, 8);
    // A document without rules gets the sectorisation that keeps the basic rule in step.
    QCOMPARE(opened.value().sectorisation, QStringLiteral("básica"));
    rules::RuleStore store(test::installationContext(*m_module, m_notifier, {.projectKey = kProjectKey}));
    const auto stored = store.abreRegra(loaded.value().projr);
    QVERIFY(stored);
    QStringList shape;
    for (int row = 0; row < stored->rules.rowCount(); ++row)
        shape << stored->rules.text(row, rules::rule_field::level) + u':' +
                     stored->rules.text(row, rules::rule_field::code) + u':' +
                     stored->rules.text(row, rules::rule_field::members);
    // The basic rule is root GER over one leaf per sheet, each leaf listing all of that sheet's
    // questions: A has 1 to 5, B has 1 to 3.
    QCOMPARE(shape, (QStringList{"0:GER:A-B", "A:A:1-2-3-4-5", "B:B:1-2-3"}));
}

// Each row alters one field by path. The message must name the same place in dotted form, e.g.
// sheets/0/booklets/3/t4 becomes sheets[0].booklets[3].t4.
void TestProjectLoad::refusals_data()
{
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing name") << changed(QStringLiteral("name"), QJsonValue::Undefined)
                                  << QStringLiteral("name: obrigatório");
    QTest::newRow("invalid name") << changed(QStringLiteral("name"), QStringLiteral("9prova"))
                                  << QStringLiteral("name: Nome projeto não válido,tem erro!");
    QTest::newRow("misspelt key") << changed(QStringLiteral("sheets/0/gabarito"), QStringLiteral("A"))
                                  << QStringLiteral("sheets[0].gabarito: chave desconhecida");
    QTest::newRow("bad key character")
        << changed(QStringLiteral("sheets/1/key"), QStringLiteral("EDx+A"))
        << QStringLiteral("sheets[1].key: caractere inválido 'x' na questão 3");
    // Four booklet rows against a five-question key.
    QTest::newRow("booklet table too short")
        << changed(QStringLiteral("sheets/0/booklets"), shortBooklet())
        << QStringLiteral("sheets[0].booklets: esperadas 5 linhas, uma por questão do gabarito; há 4");
    // 121 is one past the accepted range of 0 to 120.
    QTest::newRow("booklet position out of range")
        << changed(QStringLiteral("sheets/0/booklets/3/t4"), 121)
        << QStringLiteral("sheets[0].booklets[3].t4: esperado um número inteiro de 0 a 120");
    QTest::newRow("card on an unknown sheet")
        << changed(QStringLiteral("cards/1/answers/C"), QStringLiteral("ABCDE"))
        << QStringLiteral("cards[1].answers.C: a folha não existe no projeto");
    // Sheet B's key EDC+A has five questions, so six answers are too many.
    QTest::newRow("card with more answers than questions")
        << changed(QStringLiteral("cards/2/answers/B"), QStringLiteral("ABCDEA"))
        << QStringLiteral("cards[2].answers.B: 6 respostas; a folha tem 5 questões");
    QTest::newRow("booklet map with a letter")
        << changed(QStringLiteral("cards/0/cad"), QStringLiteral("2A"))
        << QStringLiteral("cards[0].cad: um dígito de caderno (0 a 5) por folha");
    // Rule 4 is sheet A's ALG_ leaf; question 6 lies past A's five questions.
    QTest::newRow("leaf question past its sheet")
        << changed(QStringLiteral("rules/4/elementos"), QStringLiteral("4-6"))
        << QStringLiteral("rules[4].elementos: questão 6 fora da folha A (5 questões)");
    QTest::newRow("leaf on a sheet the project lacks")
        << changed(QStringLiteral("rules/5/nv"), QStringLiteral("C"))
        << QStringLiteral("rules[5].nv: a folha C não existe no projeto");
    QTest::newRow("item of an unknown code")
        << changed(QStringLiteral("rules/0/elementos"), QStringLiteral("MAT-POR"))
        << QStringLiteral("rules[0].elementos: código POR não existe na regra");
    QTest::newRow("duplicate student") << changed(QStringLiteral("students/2/na"), QStringLiteral("0000001"))
                                       << QStringLiteral("students[2].na: aluno repetido");
    // The first card still carries redacao "0812" after essay is turned off.
    QTest::newRow("essay answer without essay")
        << changed(QStringLiteral("essay"), false)
        << QStringLiteral("cards[0].redacao: o projeto não tem redação (\"essay\": true)");
    QTest::newRow("two cards of one student")
        << changed(QStringLiteral("cards/2/na"), QStringLiteral("0000001"))
        << QStringLiteral("cards[2].na: cartão repetido do aluno");
    QTest::newRow("answers in small letters")
        << changed(QStringLiteral("cards/1/answers/A"), QStringLiteral("AbCDE"))
        << QStringLiteral("cards[1].answers.A: resposta em minúscula 'b' na questão 2: use maiúsculas");
    // The carriage return is reported first, as code 13.
    QTest::newRow("line break in a student's number")
        << changed(QStringLiteral("students/0/na"), QStringLiteral("0000001\r\n9"))
        << QStringLiteral("students[0].na: caractere de controle (código 13) no texto");
    // Surrounding spaces and the invisible U+200F mark are ignored, so the value collides with
    // 0000001.
    QTest::newRow("spaces around a repeated number")
        << changed(QStringLiteral("students/2/na"), QStringLiteral(" 0000001\u200F "))
        << QStringLiteral("students[2].na: aluno repetido");
    // Eleven characters, one past the batch column's ten.
    QTest::newRow("card number longer than the batch column")
        << changed(QStringLiteral("cards/2/na"), QStringLiteral("00000000009"))
        << QStringLiteral("cards[2].na: no máximo 10 caracteres");
    // MAT's elements now include GER, closing a loop through the root.
    QTest::newRow("rule code leading back to the root")
        << changed(QStringLiteral("rules/1/elementos"), QStringLiteral("MAT_-ALG_-GER"))
        << QStringLiteral("rules: ciclo na regra: GER > MAT > GER");
    QTest::newRow("rule sheet without leaves")
        << changed(QStringLiteral("rules"),
                   QJsonArray{QJsonObject{{"nv", "0"}, {"id", 0}, {"cod", "GER"}, {"elementos", ""}}})
        << QStringLiteral(
               "rules: a raiz GER não chega a nenhuma questão (nenhuma linha de folha abaixo dela)");
    QTest::newRow("subject code starting with a digit")
        << changed(QStringLiteral("subjects/0/code"), QStringLiteral("1MA"))
        << QStringLiteral("subjects[0]: primeiro caractere não pode ser um número");
    // The clash with the result columns ignores case: Nome against nome, b_2 against B_2.
    QTest::newRow("rule code meeting a result column")
        << changed(QStringLiteral("rules/3/cod"), QStringLiteral("Nome"))
        << QStringLiteral("rules[3].cod: código Nome coincide com a coluna nome das tabelas de resultado");
    QTest::newRow("subject code meeting a question column")
        << changed(QStringLiteral("subjects/0/code"), QStringLiteral("b_2"))
        << QStringLiteral("subjects[0]: código b_2 coincide com a coluna B_2 das tabelas de resultado");
}

void TestProjectLoad::refusals()
{
    QFETCH(QJsonObject, document);
    QFETCH(QString, error);
    const QStringList before = snapshot();
    auto loaded = load(document);
    QVERIFY(!loaded);
    QCOMPARE(loaded.error(), error);
    // A refusal must leave the same tables with the same row counts.
    QCOMPARE(snapshot(), before);
}

void TestProjectLoad::existingNameRefused()
{
    QVERIFY(load(fixture()));
    const QStringList before = snapshot();
    // SIMUL01 differs from the stored name only in case and is still refused, with a message
    // naming the existing project.
    auto again = load(changed(QStringLiteral("name"), QStringLiteral("SIMUL01")));
    QVERIFY(!again);
    QVERIFY2(again.error().startsWith(u"name: o projeto Simul01 já existe (Simul01_"),
             qPrintable(again.error()));
    QCOMPARE(snapshot(), before);
}

void TestProjectLoad::failedWriteLeavesNothing()
{
    // A roster whose names are too short for the last student fails the roster write after the
    // subjects, the catalogue row and the batch table were made and a roster row was updated.
    QVERIFY(m_db.run(QStringLiteral("UPDATE cad_cadastro SET nome = 'Bruno' WHERE na = '0000002'")));
    // The fixture's names fit 10 characters, Bruno Lima and Carla Dias exactly, while "Carla Dias
    // Mello" (16) does not.
    QVERIFY(m_db.run(QStringLiteral("ALTER TABLE cad_cadastro MODIFY nome varchar(10)")));
    // The subject listing is opened before the snapshot, so whatever it sets up counts as the
    // before state.
    subjects::SubjectCatalogue catalogue(test::installationContext(*m_module, m_notifier), [](int) {});
    QVERIFY(catalogue.abreMateria(subjects::SubjectCatalogue::Listing::Full));
    const QStringList before = snapshot();
    const QString roster = QStringLiteral("SELECT na, nome, numero FROM cad_cadastro ORDER BY na");
    const QList<QStringList> students = rows(roster);
    auto loaded = load(changed(QStringLiteral("students/2/nome"), QStringLiteral("Carla Dias Mello")));
    QVERIFY(!loaded);
    QVERIFY2(loaded.error().contains(u"nome"), qPrintable(loaded.error()));
    QCOMPARE(snapshot(), before);
    // Contents are compared as well, since an update that was not undone would leave row counts
    // unchanged.
    QCOMPARE(rows(roster), students);
}

bool TestProjectLoad::startHangingLoad(QProcess& station)
{
    // The child's stderr goes straight to this process's stderr; stdout is read for the progress
    // lines.
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--load-and-hang"), m_db.name(), m_dir.path()});
    if (!station.waitForStarted())
        return false;
    // Each wait allows up to 60 s for more output. The function returns false if the child exits
    // or goes silent before printing the card step.
    while (station.waitForReadyRead(60000))
        while (station.canReadLine())
            if (QString::fromUtf8(station.readLine().trimmed()) == u"gravando cartões")
                return true;
    return false;
}

void TestProjectLoad::loadKilledHalfWayLeavesNothingInTheWay()
{
    const QString roster = QStringLiteral("SELECT na, nome, numero FROM cad_cadastro ORDER BY na");
    const QList<QStringList> students = rows(roster);
    QProcess station;
    QVERIFY(startHangingLoad(station));
    // Sheets, rule and roster are written, the cards not yet: nobody else sees the project.
    const QString named = QStringLiteral("SELECT count(*) FROM wwwKelumprojeto WHERE proj = 'Simul01'");
    QCOMPARE(rows(named), QList<QStringList>{{QStringLiteral("0")}});

    // Killing the child ends its connection, and the server discards the open transaction.
    station.kill();
    QVERIFY(station.waitForFinished());
    QCOMPARE(rows(roster), students);
    // The same document loads again, whole.
    auto loaded = load(fixture());
    QVERIFY2(loaded, qPrintable(loaded.error()));
    QCOMPARE(rows(named), QList<QStringList>{{QStringLiteral("1")}});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM ") + batch::batchTable(loaded.value().projr).value()),
             QList<QStringList>{{QStringLiteral("3")}});
    QCOMPARE(rows(QStringLiteral("SELECT fok, folhas IS NOT NULL, regra IS NOT NULL FROM wwwKelumprojeto "
                                 "WHERE proj = 'Simul01'")),
             (QList<QStringList>{{QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("1")}}));
}

void TestProjectLoad::gradingRunsBesideALongLoad()
{
    // A finished project to grade while the other station holds its transaction open.
    auto first = load(changed(QStringLiteral("name"), QStringLiteral("Outra01")));
    QVERIFY2(first, qPrintable(first.error()));
    QProcess station;
    QVERIFY(startHangingLoad(station));
    // The open load holds its own catalogue row and the roster rows it wrote; the grade of another
    // project reads the same roster and stamps its own row without waiting for it.
    auto graded = correction::gradeProject(
        test::installationContext(
            *m_module, m_notifier,
            {.settings = m_settings.get(), .clientCode = kClient, .projectKey = kProjectKey}),
        first.value().projr);
    QVERIFY2(graded, qPrintable(graded.error()));
    QCOMPARE(graded.value().run.cards, 3);
    // A non-empty nfac shows that grading stamped Outra01's row despite the open load.
    QVERIFY(!rows(QStringLiteral("SELECT nfac FROM wwwKelumprojeto WHERE proj = 'Outra01'"))
                 .first()
                 .first()
                 .isEmpty());
    station.kill();
    QVERIFY(station.waitForFinished());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Child mode is taken only with exactly three arguments; any other command line runs the
    // tests.
    if (argc == 4 && qstrcmp(argv[1], "--load-and-hang") == 0)
        return loadAndHang(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestProjectLoad test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_projectload.moc"
