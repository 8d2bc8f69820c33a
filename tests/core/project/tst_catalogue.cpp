/*
 * Tests Catalogue, the per-client project list kept in the wwwKelumprojeto table of the data
 * database, and CatalogueBatchCheck. The scratch database starts once. Before each slot, init
 * recreates the catalogue table, gives the slot its own client folder and Settings file, builds a
 * Catalogue on them and clears the notifier. seed writes rows with plain SQL and names them
 * proj_id, so slots can set up states the Catalogue would not make itself. Slots cover creating
 * and editing, validation order, filters, marks, years, opening and closing, duplication, deletion
 * into an archive table, backups and batch realignment, checking the database, the files and the
 * RecordingNotifier.
 */
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/memtable/MemTableImage.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/Catalogue.h"
#include "core/project/CatalogueBatchCheck.h"
#include "core/project/CatalogueYears.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::project;
using Kind = RecordingNotifier::Kind;

namespace {

// Written into the "cod" column by seed, and used in the client folder name and the Settings
// section.
const QString kClient = QStringLiteral("12345");

// The catalogue as the client's data database holds it.
ProjectForm form(const QString& name)
{
    // Starts from the current year's defaults and sets only the name, so each slot overrides just
    // the fields it checks.
    ProjectForm f = newProjectForm(QDate::currentDate().year());
    f.name = name;
    return f;
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void referenceNameEndsInId();
    void createWritesTheForm();
    void editorChecks_data();
    void editorChecks();
    void editKeepsName();
    void filters_data();
    void filters();
    void search_data();
    void search();
    void marksAndActivation();
    void yearStep_data();
    void yearStep();
    void yearFill();
    void colocaData();
    void countCards();
    void openProject();
    void lastProjectGone();
    void showCatalogue();
    void closeCatalogue_data();
    void closeCatalogue();
    void duplicateCopiesBlobs();
    void duplicateRefusals();
    void duplicateFailureLeavesNoCopy();
    void deleteMovesRow();
    void deleteWithoutFolder();
    void failedBatchCopyKeepsTheBatch();
    void deleteFailure_data();
    void deleteFailure();
    void backupHoldsEveryRow();
    void batchStructure();

private:
    int seed(const QString& proj, const QString& atv, const QString& grupo = {}, const QString& ano = {},
             const QString& a = {});
    int rows(const QString& table, const QString& where = QStringLiteral("1=1")) const;
    QString column(const QString& column, int id) const;

    // Owns the scratch database, its notifier and its data module. The two references below point
    // into it and are declared after it, so it is built before they bind.
    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Recreated by init for every slot, so no Settings or Catalogue state carries over in memory.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Catalogue> m_catalogue;
    // Ends in '/', because both Catalogue and the tests append projr to it directly.
    QString m_clientFolder;
};

// Runs once before all slots: starts the connected scratch database and checks the temporary
// directory every client folder lives in.
void TestCatalogue::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
}

// Runs before each slot. Several slots rely on the empty catalogue it gives: ids start at 1 in
// search, AUTO_INCREMENT 57 is the first id in referenceNameEndsInId, and row counts equal what
// the slot seeded.
void TestCatalogue::init()
{
    QVERIFY(m_db.createCatalogue());
    // Putting the slot name in the folder keeps project folders, _APAGADO folders and backups of
    // one slot out of another's.
    m_clientFolder =
        m_dir.filePath(QStringLiteral("Cliente%1_%2/").arg(kClient).arg(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(m_clientFolder));
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("Corvela.ini")));
    m_catalogue = std::make_unique<Catalogue>(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = kClient}),
        m_clientFolder);
    // Drops notices from setup, so each slot counts only the ones its own calls make.
    m_notifier.clear();
}

// Inserts a row with roster "cadastro", 2 sheets and 40 points, reads back the newest id with
// max(id), then sets projr to proj_id, e.g. "Antes" with id 3 gives "Antes_3". Arguments are
// pasted into the SQL text, so they must not contain quotes. Empty arguments are stored as ''
// rather than NULL, and slots that need NULL run their own UPDATE.
int TestCatalogue::seed(const QString& proj, const QString& atv, const QString& grupo, const QString& ano,
                        const QString& a)
{
    m_db.run(
        QStringLiteral("INSERT INTO wwwKelumprojeto (a,atv,cod,proj,grupo,ano,cadastro,fls,pontos) VALUES "
                       "('%1','%2','%3','%4','%5','%6','cadastro','2',40)")
            .arg(a, atv, kClient, proj, grupo, ano));
    const int id = m_db.value(QStringLiteral("SELECT max(id) FROM wwwKelumprojeto")).toInt();
    // The one .arg(id) fills both %2 places, the name suffix and the WHERE.
    m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET projr='%1_%2' WHERE id=%2").arg(proj).arg(id));
    return id;
}

// Counts the rows of any table. The default "1=1" counts them all.
int TestCatalogue::rows(const QString& table, const QString& where) const
{
    return m_db.value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}

// Reads one catalogue column as text. A NULL column reads as an empty string.
QString TestCatalogue::column(const QString& name, int id) const
{
    return m_db.value(QStringLiteral("SELECT %1 FROM wwwKelumprojeto WHERE id=%2").arg(name).arg(id))
        .toString();
}

// Moving AUTO_INCREMENT to 57 shows that projr uses the id the server assigned: the first project
// becomes "Prova01_57".
void TestCatalogue::referenceNameEndsInId()
{
    QVERIFY(m_db.run(QStringLiteral("ALTER TABLE wwwKelumprojeto AUTO_INCREMENT=57")));
    auto first = m_catalogue->novo(form(QStringLiteral("Prova01")));
    QVERIFY2(first, qPrintable(first.error()));
    QCOMPARE(first.value().id, 57);
    QCOMPARE(first.value().projr, QStringLiteral("Prova01_57"));

    auto second = m_catalogue->novo(form(QStringLiteral("Prova02")));
    QVERIFY2(second, qPrintable(second.error()));
    QCOMPARE(second.value().proj, QStringLiteral("Prova02"));
    QCOMPARE(second.value().projr, QStringLiteral("Prova02_%1").arg(second.value().id));
}

// novo trims the name ("  Redac " becomes "Redac"), sets atv to "A" and cod to the client, and
// turns the description's apostrophe into "´". It cuts the group to ten characters
// ("terceiro_ano_b" becomes "terceiro_a") and stores the sheets text as the number 3. Points start
// at 0. The "básica" sectorisation is stored as r "B". With essay on, conf reads "R---------".
void TestCatalogue::createWritesTheForm()
{
    ProjectForm f = form(QStringLiteral("  Redac "));
    f.description = QStringLiteral("prova d'água");
    f.group = QStringLiteral("terceiro_ano_b");
    f.roster = QStringLiteral("cadastro2");
    f.sheets = QStringLiteral("3");
    f.year = QStringLiteral("2024");
    f.sectorisation = QStringLiteral("básica");
    f.essay = true;
    f.observations = QStringLiteral("obs livre");
    auto row = m_catalogue->novo(f);
    QVERIFY2(row, qPrintable(row.error()));
    const CatalogueRow& r = row.value();
    QCOMPARE(r.proj, QStringLiteral("Redac"));
    QCOMPARE(r.atv, QStringLiteral("A"));
    QCOMPARE(r.cod, kClient);
    QCOMPARE(r.descr, QStringLiteral("prova d´água"));
    QCOMPARE(r.grupo, QStringLiteral("terceiro_a"));
    QCOMPARE(r.cadastro, QStringLiteral("cadastro2"));
    QCOMPARE(r.fls, 3);
    QCOMPARE(r.pontos, 0);
    QCOMPARE(r.ano, QStringLiteral("2024"));
    QCOMPARE(r.r, QStringLiteral("B"));
    QCOMPARE(r.conf, QStringLiteral("R---------"));
    QCOMPARE(r.obs, QStringLiteral("obs livre"));
    // The save time comes from the server's clock, as a date.
    QCOMPARE(yearOfSave(r.nfa, 1000), QString::number(QDate::currentDate().year()));
}

// Each row gives the mode (edit or new), the fields and the expected error; an empty message means
// the save succeeds. Sheets must be a number from 1 to 10. A two-digit year gets "ano ?", while
// 1899, 2300 and non-numbers get "valor ano inválido ?" and 2200 passes. Sectorisation must match
// a menu entry, accent included. Names may not start with a digit or hold a hyphen, space or
// accent, and nine characters is too many. Duplicate names are matched after trimming, whatever
// their case.
void TestCatalogue::editorChecks_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("sheets");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("sectorisation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("roster");
    QTest::addColumn<QString>("message"); // empty: saved

    const QString y = QStringLiteral("2025");
    const QString a = QStringLiteral("automática");
    const QString c = QStringLiteral("cadastro");
    QTest::newRow("10 sheets") << false << "10" << y << a << "prova" << c << "";
    QTest::newRow("11 sheets") << false << "11" << y << a << "prova" << c << "número de folhas erro";
    QTest::newRow("0 sheets") << false << "0" << y << a << "prova" << c << "número de folhas erro";
    QTest::newRow("sheets not a number")
        << false << "dois" << y << a << "prova" << c << "número de folhas erro";
    QTest::newRow("year 99") << false << "1"
                             << "99" << a << "prova" << c << "ano ?";
    QTest::newRow("year 2300") << false << "1"
                               << "2300" << a << "prova" << c << "valor ano inválido ?";
    QTest::newRow("year 1899") << false << "1"
                               << "1899" << a << "prova" << c << "valor ano inválido ?";
    QTest::newRow("year 2200") << false << "1"
                               << "2200" << a << "prova" << c << "";
    QTest::newRow("year not a number") << false << "1"
                                       << "20x5" << a << "prova" << c << "valor ano inválido ?";
    QTest::newRow("sectorisation") << false << "1" << y << "automatica"
                                   << "prova" << c << "Setorização erro, escolha no menu";
    QTest::newRow("empty name") << false << "1" << y << a << "   " << c << "defina nome do projeto!";
    QTest::newRow("1prova") << false << "1" << y << a << "1prova" << c << "Nome projeto não válido,tem erro!";
    QTest::newRow("prova-1") << false << "1" << y << a << "prova-1" << c
                             << "Nome projeto não válido,tem erro!";
    QTest::newRow("prova 1") << false << "1" << y << a << "prova 1" << c
                             << "Nome projeto não válido,tem erro!";
    QTest::newRow("prová") << false << "1" << y << a << "prová" << c << "Nome projeto não válido,tem erro!";
    QTest::newRow("9 characters") << false << "1" << y << a << "provas123" << c
                                  << "Nome projeto não válido,tem erro!";
    // A leading underscore is allowed where a leading digit is not.
    QTest::newRow("_prova1") << false << "1" << y << a << "_prova1" << c << "";
    // A name the catalogue has ("Antes") is one name whatever its case.
    QTest::newRow("same name") << false << "1" << y << a << "Antes" << c << "já existe o projeto Antes";
    QTest::newRow("same name lower case")
        << false << "1" << y << a << "antes" << c << "já existe o projeto Antes";
    QTest::newRow("same name upper case, spaced")
        << false << "1" << y << a << " ANTES " << c << "já existe o projeto Antes";
    QTest::newRow("longer name") << false << "1" << y << a << "Antes2" << c << "";
    QTest::newRow("empty roster") << false << "1" << y << a << "prova"
                                  << ""
                                  << "nome cadastro?";
    QTest::newRow("roster with hyphen") << false << "1" << y << a << "prova"
                                        << "cad-2"
                                        << "Nome cadastro não válido,tem erro!";
    // The checks come in a fixed order: the first failing one is the one shown.
    QTest::newRow("sheets before year") << false << "11"
                                        << "99" << a << "prova" << c << "número de folhas erro";
    QTest::newRow("year before sectorisation") << false << "1"
                                               << "99"
                                               << "x"
                                               << "prova" << c << "ano ?";
    QTest::newRow("sectorisation before name") << false << "1" << y << "x"
                                               << "" << c << "Setorização erro, escolha no menu";
    QTest::newRow("name before roster") << false << "1" << y << a << "1x"
                                        << ""
                                        << "Nome projeto não válido,tem erro!";
    // Editing keeps the stored name, so name checks are skipped, but sheets and roster are still
    // checked.
    QTest::newRow("edit ignores name") << true << "1" << y << a << "1prova" << c << "";
    QTest::newRow("edit 11 sheets") << true << "11" << y << a << "" << c << "número de folhas erro";
    QTest::newRow("edit empty roster") << true << "1" << y << a << ""
                                       << ""
                                       << "nome cadastro?";
    QTest::newRow("edit bad roster") << true << "1" << y << a << ""
                                     << "cad 2"
                                     << "Nome cadastro não válido,tem erro!";
}

// Seeds "Antes" so there is a name to collide with and a row to edit. On success, novo adds a
// second row and edita changes the only one. On failure, the error comes back, is shown as a
// short-read Error notice, and nothing is written.
void TestCatalogue::editorChecks()
{
    QFETCH(bool, edit);
    QFETCH(QString, sheets);
    QFETCH(QString, year);
    QFETCH(QString, sectorisation);
    QFETCH(QString, name);
    QFETCH(QString, roster);
    QFETCH(QString, message);

    const int id = seed(QStringLiteral("Antes"), QStringLiteral("A"));
    ProjectForm f = form(name);
    f.sheets = sheets;
    f.year = year;
    f.sectorisation = sectorisation;
    f.roster = roster;
    f.description = QStringLiteral("nova");
    m_notifier.clear();

    Status saved = Status::success();
    if (edit) {
        // edita finds its row by projr, which seed made "Antes_id".
        auto result = m_catalogue->edita(QStringLiteral("Antes_%1").arg(id), f);
        // Both calls return different result types, so they are reduced to one Status for the
        // shared checks below.
        saved = result ? Status::success() : Status::failure(result.error());
    } else {
        auto result = m_catalogue->novo(f);
        saved = result ? Status::success() : Status::failure(result.error());
    }

    if (message.isEmpty()) {
        QVERIFY2(saved, qPrintable(saved.error()));
        QCOMPARE(rows(QStringLiteral("wwwKelumprojeto")), edit ? 1 : 2);
        QCOMPARE(
            m_db.value(QStringLiteral("SELECT count(*) FROM wwwKelumprojeto WHERE descr='nova'")).toInt(), 1);
        return;
    }
    QVERIFY(!saved);
    QCOMPARE(saved.error(), message);
    const auto strip = m_notifier.lastAviso();
    QCOMPARE(strip.text, message);
    QCOMPARE(strip.notice, Notice::Error);
    QCOMPARE(strip.span, Notice::ShortRead);
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto")), 1);
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto"), QStringLiteral("descr='nova'")), 0);
}

// editProjectForm fills a form back from a row. edita ignores the changed name and stores the new
// roster. It returns the roster's table name, "cad_" plus the roster, e.g. "cad_cadastro3". The
// "manual" sectorisation is stored as r "M", and one modal warning says to correct the test again.
void TestCatalogue::editKeepsName()
{
    auto created = m_catalogue->novo(form(QStringLiteral("Prova")));
    QVERIFY(created);
    ProjectForm f = editProjectForm(created.value());
    QCOMPARE(f.roster, QStringLiteral("cadastro"));
    QCOMPARE(f.sectorisation, QStringLiteral("automática"));
    f.name = QStringLiteral("Outra");
    f.roster = QStringLiteral("cadastro3");
    f.sectorisation = QStringLiteral("manual");
    f.essay = true;
    m_notifier.clear();

    auto roster = m_catalogue->edita(created.value().projr, f);
    QVERIFY2(roster, qPrintable(roster.error()));
    QCOMPARE(roster.value(), QStringLiteral("cad_cadastro3"));
    auto row = m_catalogue->find(created.value().projr);
    QVERIFY(row && row.value());
    QCOMPARE(row.value()->proj, QStringLiteral("Prova"));
    QCOMPARE(row.value()->cadastro, QStringLiteral("cadastro3"));
    QCOMPARE(row.value()->r, QStringLiteral("M"));
    QCOMPARE(row.value()->conf, QStringLiteral("R---------"));
    const auto modal = m_notifier.entries(Kind::AvisoModal);
    QCOMPARE(modal.size(), 1);
    QCOMPARE(modal.first().text, QStringLiteral("Corrigir prova novamente após alteração."));
    QCOMPARE(modal.first().caption, QStringLiteral("ATENÇÃO"));

    // An empty projr means no project is open, so edita refuses and points the user to Novo.
    QVERIFY(!m_catalogue->edita(QString(), f));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("Não existe projeto associado. Use Novo"));
}

// filters() seeds Delta, Beta, Gama, Alfa and Cinco in that order. The default filter gives active
// rows by name. activeOnly false without all gives the inactive ones, which covers both "-" (Gama)
// and NULL (Cinco). Ordering by id gives seeding order. A quote in the group matches nothing, so
// the group is compared as a value. Only "x" counts as marked, not ".".
void TestCatalogue::filters_data()
{
    QTest::addColumn<CatalogueFilter>("filter");
    QTest::addColumn<QStringList>("expected");

    CatalogueFilter active;
    QTest::newRow("active by name") << active << QStringList{"Alfa", "Beta", "Delta"};
    CatalogueFilter inactive;
    inactive.activeOnly = false;
    QTest::newRow("inactive") << inactive << QStringList{"Cinco", "Gama"};
    CatalogueFilter all;
    all.all = true;
    all.activeOnly = false;
    QTest::newRow("todos") << all << QStringList{"Alfa", "Beta", "Cinco", "Delta", "Gama"};
    CatalogueFilter byId = all;
    byId.orderById = true;
    QTest::newRow("todos by id") << byId << QStringList{"Delta", "Beta", "Gama", "Alfa", "Cinco"};
    CatalogueFilter group = all;
    group.byGroup = true;
    group.group = QStringLiteral("g1");
    QTest::newRow("group") << group << QStringList{"Beta", "Gama"};
    CatalogueFilter groupQuote = group;
    groupQuote.group = QStringLiteral("g1' or '1'='1");
    QTest::newRow("group is only a value") << groupQuote << QStringList{};
    CatalogueFilter year = active;
    year.byYear = true;
    year.year = QStringLiteral("2024");
    QTest::newRow("active of 2024") << year << QStringList{"Alfa", "Delta"};
    CatalogueFilter marked = all;
    marked.markedOnly = true;
    QTest::newRow("marked") << marked << QStringList{"Cinco", "Delta"};
}

// Seeding order differs from name order, so the by-id row shows which ordering was used.
void TestCatalogue::filters()
{
    QFETCH(CatalogueFilter, filter);
    QFETCH(QStringList, expected);
    seed(QStringLiteral("Delta"), QStringLiteral("A"), QString(), QStringLiteral("2024"),
         QStringLiteral("x"));
    seed(QStringLiteral("Beta"), QStringLiteral("A"), QStringLiteral("g1"), QStringLiteral("2023"));
    seed(QStringLiteral("Gama"), QStringLiteral("-"), QStringLiteral("g1"), QStringLiteral("2024"));
    seed(QStringLiteral("Alfa"), QStringLiteral("A"), QStringLiteral("g2"), QStringLiteral("2024"),
         QStringLiteral("."));
    const int noState =
        seed(QStringLiteral("Cinco"), QString(), QString(), QStringLiteral("2024"), QStringLiteral("x"));
    // Set afterwards because seed stores an empty state as '' and this row needs NULL.
    QVERIFY(m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET atv=NULL WHERE id=%1").arg(noState)));

    auto rowsFound = m_catalogue->filtra(filter);
    QVERIFY2(rowsFound, qPrintable(rowsFound.error()));
    QStringList names;
    for (const CatalogueRow& row : rowsFound.value())
        names << row.proj;
    QCOMPARE(names, expected);
}

void TestCatalogue::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("todos");
    QTest::addColumn<bool>("byYear");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("id") << "2" << true << false << QStringList{"Prova"};
    QTest::newRow("name part") << "ov" << true << false << QStringList{"Nova", "Prova", "Provas"};
    QTest::newRow("active only") << "ov" << false << false << QStringList{"Nova", "Prova"};
    QTest::newRow("with year") << "ov" << true << true << QStringList{"Provas"};
    QTest::newRow("quote is only a value") << "' or '1'='1" << true << false << QStringList{};
}

void TestCatalogue::search()
{
    QFETCH(QString, text);
    QFETCH(bool, todos);
    QFETCH(bool, byYear);
    QFETCH(QStringList, expected);
    seed(QStringLiteral("Nova"), QStringLiteral("A"), QString(), QStringLiteral("2020"));
    seed(QStringLiteral("Prova"), QStringLiteral("A"), QString(), QStringLiteral("2020"));
    seed(QStringLiteral("Provas"), QStringLiteral("-"), QString(), QStringLiteral("2021"));
    seed(QStringLiteral("Teste"), QStringLiteral("A"), QString(), QStringLiteral("2021"));
    CatalogueFilter filter;
    filter.all = todos;
    filter.byYear = byYear;
    // The year is always set but only applies when byYear is on.
    filter.year = QStringLiteral("2021");
    auto found = m_catalogue->procura(text, filter);
    QVERIFY2(found, qPrintable(found.error()));
    QStringList names;
    for (const CatalogueRow& row : found.value())
        names << row.proj;
    QCOMPARE(names, expected);
}

// toggleMark flips "a" between "x" and empty, and toggleActive flips "atv" between "A" and "-".
// markAll and setMarkedActive work on the rows of the last filtra call, while unmarkAll covers the
// whole table and writes "." rather than empty.
void TestCatalogue::marksAndActivation()
{
    const int a = seed(QStringLiteral("Ativo"), QStringLiteral("A"), QStringLiteral("g1"));
    const int b = seed(QStringLiteral("Inativo"), QStringLiteral("-"), QStringLiteral("g1"));
    const int c = seed(QStringLiteral("Outro"), QStringLiteral("A"), QStringLiteral("g2"));
    const int d = seed(QStringLiteral("Solto"), QStringLiteral("-"), QStringLiteral("g2"));

    QVERIFY(m_catalogue->toggleMark(a));
    QCOMPARE(column(QStringLiteral("a"), a), QStringLiteral("x"));
    QVERIFY(m_catalogue->toggleMark(a));
    QCOMPARE(column(QStringLiteral("a"), a), QString());
    QVERIFY(m_catalogue->toggleActive(d));
    QCOMPARE(column(QStringLiteral("atv"), d), QStringLiteral("A"));
    QVERIFY(m_catalogue->toggleActive(d));
    QCOMPARE(column(QStringLiteral("atv"), d), QStringLiteral("-"));

    // F5 on group g1 marks just that group.
    CatalogueFilter g1;
    g1.all = true;
    g1.byGroup = true;
    g1.group = QStringLiteral("g1");
    QVERIFY(m_catalogue->filtra(g1));
    // The last filtra was group g1, so only rows a and b get marked.
    QVERIFY(m_catalogue->markAll());
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto"), QStringLiteral("a='x'")), 2);
    // c lies outside g1, so this mark is outside the current filter.
    QVERIFY(m_catalogue->toggleMark(c));

    // F3 within g1 leaves the marked row of g2 alone.
    QVERIFY(m_catalogue->setMarkedActive(false));
    QCOMPARE(column(QStringLiteral("atv"), a), QStringLiteral("-"));
    QCOMPARE(column(QStringLiteral("atv"), b), QStringLiteral("-"));
    QCOMPARE(column(QStringLiteral("atv"), c), QStringLiteral("A"));

    // "todos" and no other clause: F2 reaches every marked row of the catalogue.
    QVERIFY(m_catalogue->toggleActive(c));
    CatalogueFilter all;
    all.all = true;
    QVERIFY(m_catalogue->filtra(all));
    QVERIFY(m_catalogue->setMarkedActive(true));
    QCOMPARE(column(QStringLiteral("atv"), a), QStringLiteral("A"));
    QCOMPARE(column(QStringLiteral("atv"), b), QStringLiteral("A"));
    QCOMPARE(column(QStringLiteral("atv"), c), QStringLiteral("A"));
    // d was never marked, so it stays inactive.
    QCOMPARE(column(QStringLiteral("atv"), d), QStringLiteral("-"));

    // F6 unmarks the whole catalogue, whatever the filter.
    QVERIFY(m_catalogue->filtra(g1));
    QVERIFY(m_catalogue->unmarkAll());
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto"), QStringLiteral("a='.'")), 4);
}

// stepYear adds the step but never passes the current year given as its third argument: 2025 + 1
// with the current year 2025 stays 2025.
void TestCatalogue::yearStep_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("expected");
    QTest::newRow("up") << 2020 << 1 << 2021;
    QTest::newRow("down") << 2020 << -1 << 2019;
    QTest::newRow("up to the current year") << 2024 << 1 << 2025;
    QTest::newRow("not past the current year") << 2025 << 1 << 2025;
}

void TestCatalogue::yearStep()
{
    QFETCH(int, year);
    QFETCH(int, step);
    QFETCH(int, expected);
    QCOMPARE(stepYear(year, step, 2025), expected);
}

// fillYears fills "ano" only where it is empty ('' from seed) or NULL, taking the year from "nfa".
// An ISO timestamp gives 2019 and a day/month/year one gives 2018. Unreadable text falls back to
// the current year. A row that already has a year is left alone. It returns the number filled, 3,
// and reports the running count after each row.
void TestCatalogue::yearFill()
{
    const QString thisYear = QString::number(QDate::currentDate().year());
    const int iso = seed(QStringLiteral("Iso"), QStringLiteral("A"));
    const int local = seed(QStringLiteral("Local"), QStringLiteral("A"));
    const int none = seed(QStringLiteral("Nada"), QStringLiteral("A"));
    const int kept = seed(QStringLiteral("Fixo"), QStringLiteral("A"), QString(), QStringLiteral("2001"));
    QVERIFY(m_db.run(
        QStringLiteral("UPDATE wwwKelumprojeto SET nfa='2019-05-03 10:00:00' WHERE id=%1").arg(iso)));
    QVERIFY(
        m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET nfa='03/05/2018 10:00:00', ano=NULL WHERE id=%1")
                     .arg(local)));
    QVERIFY(m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET nfa='erro' WHERE id=%1").arg(none)));
    QVERIFY(m_db.run(
        QStringLiteral("UPDATE wwwKelumprojeto SET nfa='2010-01-01 00:00:00' WHERE id=%1").arg(kept)));

    QList<int> counts;
    auto filled = m_catalogue->fillYears([&](int n) { counts << n; });
    QVERIFY2(filled, qPrintable(filled.error()));
    QCOMPARE(filled.value(), 3);
    QCOMPARE(counts, (QList<int>{1, 2, 3}));
    QCOMPARE(column(QStringLiteral("ano"), iso), QStringLiteral("2019"));
    QCOMPARE(column(QStringLiteral("ano"), local), QStringLiteral("2018"));
    QCOMPARE(column(QStringLiteral("ano"), none), thisYear);
    QCOMPARE(column(QStringLiteral("ano"), kept), QStringLiteral("2001"));
}

// Answers are consumed in order. The first call is declined and returns success with false,
// leaving the year. The second overwrites the existing 2001 with nfa's year, 2015, which fillYears
// would not do.
void TestCatalogue::colocaData()
{
    const int id = seed(QStringLiteral("Data"), QStringLiteral("A"), QString(), QStringLiteral("2001"));
    QVERIFY(
        m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET nfa='2015-07-01 08:00:00' WHERE id=%1").arg(id)));
    m_notifier.scriptAnswers({false, true});
    auto declined = m_catalogue->colocaData(id);
    QVERIFY(declined && !declined.value());
    QCOMPARE(column(QStringLiteral("ano"), id), QStringLiteral("2001"));
    auto done = m_catalogue->colocaData(id);
    QVERIFY(done && done.value());
    QCOMPARE(column(QStringLiteral("ano"), id), QStringLiteral("2015"));
    QCOMPARE(m_notifier.entries(Kind::Pergunta).first().text, QStringLiteral("colocar data?"));
}

// Every row starts with qta 7. Only a project whose proj_id_lote table exists is recounted, to
// that table's 3 rows. The call returns how many projects it updated, 1.
void TestCatalogue::countCards()
{
    const int read = seed(QStringLiteral("Lida"), QStringLiteral("A"));
    const int unread = seed(QStringLiteral("Vazia"), QStringLiteral("-"));
    QVERIFY(m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET qta=7")));
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE Lida_%1_lote (na varchar(10))").arg(read)));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO Lida_%1_lote VALUES ('1'),('2'),('3')").arg(read)));
    auto counted = m_catalogue->countCards();
    QVERIFY2(counted, qPrintable(counted.error()));
    QCOMPARE(counted.value(), 1);
    QCOMPARE(column(QStringLiteral("qta"), read), QStringLiteral("3"));
    QCOMPARE(column(QStringLiteral("qta"), unread), QStringLiteral("7"));
    // The slot drops the batch table it created itself.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE Lida_%1_lote").arg(read)));
}

// The UPDATE sets the columns behind the context's description, year, sectorisation, essay,
// booklets and corrected-since-publication fields. abre derives the roster table as "cad_" plus
// cadastro, creates the project folder under the client folder, and records proj and projr as the
// client's last opened project, which abreUltimo reads back.
void TestCatalogue::openProject()
{
    const int id = seed(QStringLiteral("Aberta"), QStringLiteral("A"));
    QVERIFY(m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET descr='simulado', ano='2024', r='M', "
                                    "conf='R---------', fok='S', nfac='B0000', nfau='A0000' WHERE id=%1")
                         .arg(id)));
    const QString projr = QStringLiteral("Aberta_%1").arg(id);
    auto context = m_catalogue->abre(projr);
    QVERIFY2(context, qPrintable(context.error()));
    const ProjectContext& c = context.value();
    QCOMPARE(c.proj, QStringLiteral("Aberta"));
    QCOMPARE(c.projr, projr);
    QCOMPARE(c.description, QStringLiteral("simulado"));
    QCOMPARE(c.year, QStringLiteral("2024"));
    QCOMPARE(c.rosterTable, QStringLiteral("cad_cadastro"));
    QCOMPARE(c.sectorisation, QStringLiteral("manual"));
    QVERIFY(c.essay);
    QVERIFY(c.booklets);
    QCOMPARE(c.sheets, 2);
    QCOMPARE(c.points, 40);
    QVERIFY(c.correctedSincePublication);
    QCOMPARE(c.folder, m_clientFolder + projr + u'/');
    QVERIFY(QDir(c.folder).exists());
    const QString section = Settings::client(kClient);
    QCOMPARE(m_settings->text(section, QStringLiteral("Ultimoaberto")), QStringLiteral("Aberta"));
    QCOMPARE(m_settings->text(section, QStringLiteral("UltimoabertoR")), projr);

    auto last = m_catalogue->abreUltimo();
    QVERIFY(last);
    QCOMPARE(last.value().projr, projr);

    // Deactivating the project makes abre refuse it with a glance-length notice. An empty projr
    // gets a prompt to create a project.
    QVERIFY(m_catalogue->toggleActive(id));
    m_notifier.clear();
    QVERIFY(!m_catalogue->abre(projr));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("projeto não esta ativo"));
    QCOMPARE(m_notifier.lastAviso().span, Notice::Glance);
    QVERIFY(!m_catalogue->abre(QString()));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("criar projeto..."));
}

// If the last opened project has left the catalogue, abreUltimo fails with an Error notice naming
// it and clears both Settings keys, so the next start does not look for it again.
void TestCatalogue::lastProjectGone()
{
    const int id = seed(QStringLiteral("Velha"), QStringLiteral("A"));
    QVERIFY(m_catalogue->abre(QStringLiteral("Velha_%1").arg(id)));
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM wwwKelumprojeto")));
    m_notifier.clear();
    QVERIFY(!m_catalogue->abreUltimo());
    const auto strip = m_notifier.lastAviso();
    QCOMPARE(strip.text, QStringLiteral("projeto não existe Velha"));
    QCOMPARE(strip.notice, Notice::Error);
    QCOMPARE(strip.span, Notice::Glance);
    const QString section = Settings::client(kClient);
    QCOMPARE(m_settings->text(section, QStringLiteral("Ultimoaberto")), QString());
    QCOMPARE(m_settings->text(section, QStringLiteral("UltimoabertoR")), QString());
}

// mostra lists the default filter's rows and checks the current projr against them. An active
// project shows no modal. An inactive one still returns the two active rows but warns modally.
// grupos lists the distinct groups in order, leaving out Ligada's blank " " group.
void TestCatalogue::showCatalogue()
{
    const int on = seed(QStringLiteral("Ligada"), QStringLiteral("A"), QStringLiteral(" "));
    const int off = seed(QStringLiteral("Parada"), QStringLiteral("-"), QStringLiteral("g2"));
    seed(QStringLiteral("Outra"), QStringLiteral("A"), QStringLiteral("g1"));
    QVERIFY(m_catalogue->mostra(CatalogueFilter{}, QStringLiteral("Ligada_%1").arg(on)));
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).size(), 0);
    auto shown = m_catalogue->mostra(CatalogueFilter{}, QStringLiteral("Parada_%1").arg(off));
    QVERIFY(shown);
    QCOMPARE(shown.value().size(), 2);
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).size(), 1);
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).first().text,
             QStringLiteral("projeto não existe ou esta desativado"));
    QCOMPARE(m_catalogue->grupos().value(), (QStringList{"g1", "g2"}));
}

// An empty atv means the row is deleted after seeding. Keeping a deactivated project open asks
// whether to activate another: yes keeps the catalogue open, and no closes with no project and a
// modal warning. A deleted project is asked about in the same way. With nothing open, fecha warns
// without asking.
void TestCatalogue::closeCatalogue_data()
{
    QTest::addColumn<QString>("atv"); // empty: the project is gone
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("warned");
    QTest::newRow("active") << "A" << true << QList<bool>{} << int(Catalogue::Closing::Close) << false;
    QTest::newRow("deactivated, choose another")
        << "-" << true << QList<bool>{true} << int(Catalogue::Closing::KeepOpen) << false;
    QTest::newRow("deactivated, forget it")
        << "-" << true << QList<bool>{false} << int(Catalogue::Closing::NoProject) << true;
    QTest::newRow("gone") << "" << true << QList<bool>{false} << int(Catalogue::Closing::NoProject) << true;
    QTest::newRow("nothing open") << "A" << false << QList<bool>{} << int(Catalogue::Closing::NoProject)
                                  << true;
}

void TestCatalogue::closeCatalogue()
{
    QFETCH(QString, atv);
    QFETCH(bool, open);
    QFETCH(QList<bool>, answers);
    QFETCH(int, expected);
    QFETCH(bool, warned);
    // The row is seeded even in the deleted case so that an id exists for projr, then removed.
    const int id = seed(QStringLiteral("Atual"), atv.isEmpty() ? QStringLiteral("A") : atv);
    if (atv.isEmpty())
        QVERIFY(m_db.run(QStringLiteral("DELETE FROM wwwKelumprojeto")));
    m_notifier.scriptAnswers(answers);
    auto closing =
        m_catalogue->fecha(open ? QStringLiteral("Atual_%1").arg(id) : QString(), QStringLiteral("Atual"));
    QVERIFY2(closing, qPrintable(closing.error()));
    QCOMPARE(int(closing.value()), expected);
    // Any question beyond the scripted answers counts as unexpected, so fecha must ask exactly as
    // many as the row lists.
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);
    QCOMPARE(m_notifier.entries(Kind::Pergunta).size(), answers.size());
    if (!answers.isEmpty())
        QCOMPARE(m_notifier.entries(Kind::Pergunta).first().text,
                 QStringLiteral("projeto Atual desativado, ativar algum outro?"));
    const auto modal = m_notifier.entries(Kind::AvisoModal);
    QCOMPARE(modal.size(), warned ? 1 : 0);
    if (warned)
        QCOMPARE(modal.first().text, QStringLiteral("ative algum projeto"));
}

// duplica asks first, then adds a copy with a new id and projr proj_newid. It copies description,
// group, points and both binary columns byte for byte, and leaves no row with atv "t" behind. It
// reports the new projr in a modal and the new id in a long-read notice.
void TestCatalogue::duplicateCopiesBlobs()
{
    const int id =
        seed(QStringLiteral("Prova01"), QStringLiteral("A"), QStringLiteral("g1"), QStringLiteral("2024"));
    const QByteArray folhas = test::pseudoRandomBytes(70000, 1);
    const QByteArray regra = test::pseudoRandomBytes(3000, 2);
    {
        // The blobs go through bound values on the data connection, because arbitrary bytes cannot
        // be pasted into the text of an SQL statement.
        QSqlQuery q(QSqlDatabase::database(data::connectionName(data::Role::Data)));
        q.prepare(QStringLiteral("UPDATE wwwKelumprojeto SET folhas=?, regra=?, descr='origem' WHERE id=?"));
        q.addBindValue(folhas);
        q.addBindValue(regra);
        q.addBindValue(id);
        QVERIFY(q.exec());
    }
    auto source = m_catalogue->find(QStringLiteral("Prova01_%1").arg(id));
    QVERIFY(source && source.value());
    m_notifier.scriptAnswers({true});

    auto copy = m_catalogue->duplica(*source.value());
    QVERIFY2(copy, qPrintable(copy.error()));
    QVERIFY(copy.value());
    const CatalogueRow& c = *copy.value();
    QVERIFY(c.id != id);
    QCOMPARE(c.projr, QStringLiteral("Prova01_%1").arg(c.id));
    QCOMPARE(c.atv, QStringLiteral("A"));
    QCOMPARE(c.descr, QStringLiteral("origem"));
    QCOMPARE(c.grupo, QStringLiteral("g1"));
    QCOMPARE(c.pontos, 40);
    QCOMPARE(
        m_db.value(QStringLiteral("SELECT folhas FROM wwwKelumprojeto WHERE id=%1").arg(c.id)).toByteArray(),
        folhas);
    QCOMPARE(
        m_db.value(QStringLiteral("SELECT regra FROM wwwKelumprojeto WHERE id=%1").arg(c.id)).toByteArray(),
        regra);
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto"), QStringLiteral("atv='t'")), 0);
    QCOMPARE(m_notifier.entries(Kind::Pergunta).first().text,
             QStringLiteral("Deseja duplicar o projeto Prova01"));
    const auto modal = m_notifier.entries(Kind::AvisoModal);
    QCOMPARE(modal.size(), 1);
    QCOMPARE(modal.first().text, QStringLiteral("Projeto duplicado Prova01 ->") + c.projr);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("novo projeto duplicado possui id=%1").arg(c.id));
    QCOMPARE(m_notifier.lastAviso().span, Notice::LongRead);
}

// A declined question returns success with false. A row with no projr fails before asking, with a
// read-length notice. A row whose projr is absent is asked about, then fails with a "problema"
// modal and adds no row.
void TestCatalogue::duplicateRefusals()
{
    const int id = seed(QStringLiteral("Unica"), QStringLiteral("A"));
    auto row = m_catalogue->find(QStringLiteral("Unica_%1").arg(id));
    QVERIFY(row && row.value());

    m_notifier.scriptAnswers({false});
    auto declined = m_catalogue->duplica(*row.value());
    QVERIFY(declined && !declined.value());

    CatalogueRow nameless;
    QVERIFY(!m_catalogue->duplica(nameless));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("não existe projeto para duplicar"));
    QCOMPARE(m_notifier.lastAviso().span, Notice::Read);

    CatalogueRow gone = *row.value();
    gone.projr = QStringLiteral("Unica_999");
    m_notifier.scriptAnswers({true});
    QVERIFY(!m_catalogue->duplica(gone));
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).last().text, QStringLiteral("não localizou Unica_999"));
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).last().caption, QStringLiteral("problema"));
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto")), 1);
}

void TestCatalogue::duplicateFailureLeavesNoCopy()
{
    const int id = seed(QStringLiteral("Copia"), QStringLiteral("A"));
    auto row = m_catalogue->find(QStringLiteral("Copia_%1").arg(id));
    QVERIFY(row && row.value());
    // The copy is inserted, then naming it fails: the insert must not stay behind.
    QVERIFY(m_db.run(QStringLiteral("CREATE TRIGGER no_rename BEFORE UPDATE ON wwwKelumprojeto FOR EACH ROW "
                                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'")));
    m_notifier.scriptAnswers({true});
    QVERIFY(!m_catalogue->duplica(*row.value()));
    // The trigger is dropped right away so that no later update in the scratch database is
    // blocked.
    QVERIFY(m_db.run(QStringLiteral("DROP TRIGGER no_rename")));
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto")), 1);
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
}

// apaga asks three questions: confirm with the id, confirm again, then whether to back up. On the
// first deletion it creates wwwKelumprojetoExcluido and moves the row there, blobs included. It
// drops proj_id_lote and renames the project folder to an "_APAGADO " folder holding the batch as
// a memtable image.
void TestCatalogue::deleteMovesRow()
{
    const int first = seed(QStringLiteral("Apaga"), QStringLiteral("A"));
    const int second = seed(QStringLiteral("Outra"), QStringLiteral("A"));
    const QString projr = QStringLiteral("Apaga_%1").arg(first);
    QVERIFY(m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET folhas='blob' WHERE id=%1").arg(first)));
    QVERIFY(
        m_db.run(QStringLiteral("CREATE TABLE %1_lote (na varchar(10), Apaga_A varchar(20))").arg(projr)));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO %1_lote VALUES ('1','ABCDE'),('2','EDCBA')").arg(projr)));
    // Opening creates the project folder that the deletion then renames.
    QVERIFY(m_catalogue->abre(projr));
    QVERIFY(!m_db.hasTable(QStringLiteral("wwwKelumprojetoExcluido")));

    auto row = m_catalogue->find(projr);
    QVERIFY(row && row.value());
    m_notifier.scriptAnswers({true, true, true});
    auto deleted = m_catalogue->apaga(*row.value());
    QVERIFY2(deleted, qPrintable(deleted.error()));
    QVERIFY(deleted.value());

    QVERIFY(m_db.hasTable(QStringLiteral("wwwKelumprojetoExcluido")));
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto"), QStringLiteral("id=%1").arg(first)), 0);
    QCOMPARE(
        m_db.value(QStringLiteral("SELECT folhas FROM wwwKelumprojetoExcluido WHERE projr='%1'").arg(projr))
            .toByteArray(),
        QByteArray("blob"));
    QVERIFY(!m_db.hasTable(projr + QStringLiteral("_lote")));
    const QStringList questions = [&] {
        QStringList texts;
        for (const auto& e : m_notifier.entries(Kind::Pergunta))
            texts << e.text;
        return texts;
    }();
    QCOMPARE(questions, (QStringList{QStringLiteral("apagar projeto Apaga id:%1 ?").arg(first),
                                     QStringLiteral("confirma apagar ?"),
                                     QStringLiteral("Deseja fazer backup Apaga ?")}));
    QCOMPARE(m_notifier.entries(Kind::MTempo).last().text, projr + QStringLiteral(" apagado"));

    // The project folder became its "_APAGADO" folder, holding the batch's safety copy.
    QVERIFY(!QDir(m_clientFolder + projr).exists());
    const QStringList kept =
        QDir(m_clientFolder)
            .entryList({projr + QStringLiteral("_APAGADO *")}, QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(kept.size(), 1);
    QFile backup(m_clientFolder + kept.first() + u'/' + projr + QStringLiteral("_lote.BACKUP"));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    auto batch = memtable_image::read(backup.readAll());
    QVERIFY2(batch, qPrintable(batch.error()));
    QCOMPARE(batch.value().rowCount(), 2);
    QCOMPARE(batch.value().text(1, u"Apaga_A"), QStringLiteral("EDCBA"));

    // The table exists from now on and gathers the next deletions.
    auto other = m_catalogue->find(QStringLiteral("Outra_%1").arg(second));
    QVERIFY(other && other.value());
    // The third answer declines the backup; the project is still deleted and archived.
    m_notifier.scriptAnswers({true, true, false});
    QVERIFY(m_catalogue->apaga(*other.value()));
    QCOMPARE(rows(QStringLiteral("wwwKelumprojetoExcluido")), 2);
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto")), 0);
}

// Deleting still removes the catalogue row, but the batch table is kept and an Error notice
// reports the failed copy.
void TestCatalogue::failedBatchCopyKeepsTheBatch()
{
    const int id = seed(QStringLiteral("Guarda"), QStringLiteral("A"));
    const QString projr = QStringLiteral("Guarda_%1").arg(id);
    QVERIFY(
        m_db.run(QStringLiteral("CREATE TABLE %1_lote (na varchar(10), Guarda_A varchar(20))").arg(projr)));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO %1_lote VALUES ('1','ABCDE')").arg(projr)));
    QVERIFY(m_catalogue->abre(projr));
    // A folder where the copy's file should go makes the copy fail, whatever the user's rights.
    QVERIFY(QDir().mkpath(m_clientFolder + projr + u'/' + projr + QStringLiteral("_lote.BACKUP")));
    auto row = m_catalogue->find(projr);
    QVERIFY(row && row.value());
    m_notifier.scriptAnswers({true, true, true});
    QVERIFY(m_catalogue->apaga(*row.value()));
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto")), 0);
    QVERIFY(m_db.hasTable(projr + QStringLiteral("_lote")));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
}

// The project was never opened, so it has no folder. The backup question is still asked and an
// "_APAGADO" folder is made anyway.
void TestCatalogue::deleteWithoutFolder()
{
    const int id = seed(QStringLiteral("Nunca"), QStringLiteral("A"));
    const QString projr = QStringLiteral("Nunca_%1").arg(id);
    auto row = m_catalogue->find(projr);
    QVERIFY(row && row.value());
    m_notifier.scriptAnswers({true, true, true});
    QVERIFY(m_catalogue->apaga(*row.value()));
    QCOMPARE(m_notifier.entries(Kind::Pergunta).last().text, QStringLiteral("Deseja fazer backup Nunca ?"));
    const QStringList kept =
        QDir(m_clientFolder)
            .entryList({projr + QStringLiteral("_APAGADO *")}, QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(kept.size(), 1);

    // Declining either question keeps the project.
    const int other = seed(QStringLiteral("Fica"), QStringLiteral("A"));
    auto keep = m_catalogue->find(QStringLiteral("Fica_%1").arg(other));
    QVERIFY(keep && keep.value());
    m_notifier.scriptAnswers({true, false});
    auto declined = m_catalogue->apaga(*keep.value());
    QVERIFY(declined && !declined.value());
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto")), 1);
}

// Each row gives a statement that breaks the deletion and one that undoes it. An archive table
// with only an id column makes the move fail. A trigger blocks the catalogue delete.
void TestCatalogue::deleteFailure_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("undo");
    QTest::newRow("deleted table of another layout") << "CREATE TABLE wwwKelumprojetoExcluido (id int)"
                                                     << "";
    QTest::newRow("catalogue row cannot be deleted")
        << "CREATE TRIGGER no_delete BEFORE DELETE ON wwwKelumprojeto FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'"
        << "DROP TRIGGER no_delete";
}

// Whichever step breaks, nothing changes: the catalogue row, the batch table and the folder stay,
// and nothing is archived. Only two questions are asked, so the failure comes before the backup
// question.
void TestCatalogue::deleteFailure()
{
    QFETCH(QString, breakage);
    QFETCH(QString, undo);
    const int id = seed(QStringLiteral("Firme"), QStringLiteral("A"));
    const QString projr = QStringLiteral("Firme_%1").arg(id);
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE %1_lote (na varchar(10))").arg(projr)));
    QVERIFY(QDir().mkpath(m_clientFolder + projr));
    QVERIFY(m_db.run(breakage));
    auto row = m_catalogue->find(projr);
    QVERIFY(row && row.value());

    m_notifier.scriptAnswers({true, true, true});
    auto deleted = m_catalogue->apaga(*row.value());
    // The undo runs before the row counts, so the trigger cannot get in the way of later
    // statements.
    if (!undo.isEmpty())
        QVERIFY(m_db.run(undo));
    QVERIFY(!deleted);
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    QCOMPARE(rows(QStringLiteral("wwwKelumprojeto"), QStringLiteral("projr='%1'").arg(projr)), 1);
    QCOMPARE(rows(QStringLiteral("wwwKelumprojetoExcluido")), 0);
    QVERIFY(m_db.hasTable(projr + QStringLiteral("_lote")));
    QVERIFY(QDir(m_clientFolder + projr).exists());
    QCOMPARE(m_notifier.entries(Kind::Pergunta).size(), 2);
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE %1_lote").arg(projr)));
}

// backup writes every catalogue row, inactive ones and blobs included, as a memtable image. The
// file lives under the client folder, with a name starting "Projetos" and ending ".bck". The path
// is reported in a Note.
void TestCatalogue::backupHoldsEveryRow()
{
    seed(QStringLiteral("Um"), QStringLiteral("A"));
    const int two = seed(QStringLiteral("Dois"), QStringLiteral("-"));
    QVERIFY(m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET regra='regras' WHERE id=%1").arg(two)));
    auto path = m_catalogue->backup();
    QVERIFY2(path, qPrintable(path.error()));
    QVERIFY(path.value().startsWith(m_clientFolder + QStringLiteral("Projetos")));
    QVERIFY(path.value().endsWith(QStringLiteral(".bck")));
    QFile file(path.value());
    QVERIFY(file.open(QIODevice::ReadOnly));
    auto table = memtable_image::read(file.readAll());
    QVERIFY2(table, qPrintable(table.error()));
    QCOMPARE(table.value().rowCount(), 2);
    const int row = table.value().find(u"proj", QStringLiteral("Dois"));
    QVERIFY(row >= 0);
    QCOMPARE(table.value().value(row, u"regra").toByteArray(), QByteArray("regras"));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("backup:") + path.value());
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Note);
}

// Each BatchSheet pairs a sheet number with the column width it requires. Sheet n maps to column
// proj_ plus the nth letter. verifica reports each sheet's current and required width, flags a
// mismatch with ATENÇÃO, names a missing sheet and says ok on a match. realinhamento brings every
// column in line and adds the missing Lote_B along with its chkB column.
void TestCatalogue::batchStructure()
{
    const int id = seed(QStringLiteral("Lote"), QStringLiteral("A"));
    const QString projr = QStringLiteral("Lote_%1").arg(id);
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE %1_lote (na varchar(10), Lote_A varchar(10), chkA int, "
                                    "Lote_C varchar(30), chkC int)")
                         .arg(projr)));
    const QList<BatchSheet> sheets{{1, 20}, {2, 5}, {3, 30}};
    CatalogueBatchCheck check(test::installationContext(*m_module, m_notifier));

    auto before = check.verifica(QStringLiteral("Lote"), projr, sheets);
    QVERIFY2(before, qPrintable(before.error()));
    QCOMPARE(before.value(), (QStringList{QStringLiteral("Lote_A    atual:10     exigido:=20     ATENÇÃO"),
                                          QStringLiteral("não existe folha Lote_B"),
                                          QStringLiteral("Lote_C    atual:30     exigido:=30     ok")}));

    QVERIFY(check.realinhamento(QStringLiteral("Lote"), projr, sheets));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("Realinhamento Realizado..."));
    auto after = check.state(QStringLiteral("Lote"), projr, sheets);
    QVERIFY(after);
    for (const BatchColumnState& s : after.value())
        QVERIFY2(s.inLine(), qPrintable(CatalogueBatchCheck::line(s)));
    QVERIFY(m_db.run(QStringLiteral("SELECT chkB FROM %1_lote").arg(projr)));

    // A projr carrying extra SQL makes state fail instead of being run as part of a statement.
    QVERIFY(!check.state(QStringLiteral("Lote"), QStringLiteral("Lote_%1_lote; drop"), sheets));
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE %1_lote").arg(projr)));
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
