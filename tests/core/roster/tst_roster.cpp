/*
 * Exercises the roster core against a scratch database: opening a cadastro table (creating it or
 * adding missing columns), editing rows, filtering, searching and ordering through RosterView, and
 * backing up, restoring, deleting and exporting through RosterArchive and exportShown. init drops
 * the tables and gives every test a fresh Settings file, a new RosterView and cleared waits and
 * notices, so tests share no state. A test usually calls createRoster and then open, which runs
 * RosterOpener and hands the opened table to the view; edits and filters then act on that view.
 * RecordingNotifier keeps every notice and question, and its scripted answers decide how each
 * question is answered. dump reads the table directly, so results are checked in the database as
 * well as on screen.
 */
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/data/TableFile.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/roster/RosterArchive.h"
#include "core/roster/RosterCombos.h"
#include "core/roster/RosterCommand.h"
#include "core/roster/RosterEdits.h"
#include "core/roster/RosterExport.h"
#include "core/roster/RosterLocate.h"
#include "core/roster/RosterOpening.h"
#include "core/roster/RosterView.h"
#include "core/roster/UnitsTable.h"
#include "core/roster/verify/RosterChecks.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::roster;
using Kind = RecordingNotifier::Kind;

namespace {

// ClientCode goes to the opener, and olderTablesGainColumns expects it as the prefix of an ngi
// filled in for an old row.
const QString Table = QStringLiteral("cad_cadastro");
const QString ClientCode = QStringLiteral("0321");

// One student as the tests write them: activity, name, number, grade, class letter, mark.
struct Student
{
    QString a;
    QString nome;
    QString na;
    QString gr;
    QString sl;
    QString m;
};

// Four active students and one with a = d; ANA carries X and JOÃO carries r. The acute accent and
// the % in names exercise search. No name holds a plain apostrophe, which would break the SQL that
// createRoster builds.
QList<Student> classOf()
{
    return {
        {{}, "BIA D´ÁVILA", "0000101", "12", "A", {}},       {{}, "ANA DAVILA", "0000102", "12", "B", "X"},
        {{}, "JOÃO PEDRO", "0000103", "13", "A", "r"},       {{}, "JOANA LIMA", "0000104", "13", "B", {}},
        {"d", "PEDRO 100% SILVA", "1200105", "13", "A", {}},
    };
}

} // namespace

// Lets QList<Student> be a QTest data column, as digitCountFromData_data uses it.
Q_DECLARE_METATYPE(QList<Student>)

class TestRoster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void missingTableIsCreated();
    void olderTablesGainColumns_data();
    void olderTablesGainColumns();
    void unopenableRosterIsShown();
    void digitCountFromData_data();
    void digitCountFromData();
    void unitsGetTheMaintainingBody();
    void countLabel();

    void marks_data();
    void marks();
    void desmarcarKeepsLocks();
    void activityFlipsOneRow();
    void activityOfMarkedRowsFlipsAll();
    void typedApostropheIsStoredAsAcute();
    void onlyRealColumnsAreEdited();

    void cellFilterRestartsOnSameField();
    void emptyCellFilterIsUndone();
    void inactiveRefusedWhileMarked();
    void markedOnlyWithNothingMarkedStaysOff();
    void search_data();
    void search();
    void locateWhileTyping_data();
    void locateWhileTyping();
    void extraOrder_data();
    void extraOrder();
    void failedFreeConditionKeepsPreviousQuery();
    void checkRowsAreShown();
    void combos();
    void sqlBox();

    void backupThenRestore();
    void badRestoreLeavesTable_data();
    void badRestoreLeavesTable();
    void deleteAll_data();
    void deleteAll();
    void exportHandsShownRowsToWriter();

private:
    void createRoster(const QList<Student>& students);
    Result<OpenedRoster> open(const QString& table = Table);
    QStringList dump(const QString& table = Table) const;
    QStringList shownNames() const;
    int rowOf(const QString& name) const;

    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    // m_notifier and m_module are references into m_db, so m_db must stay declared before them;
    // otherwise they would bind to an object not yet constructed.
    RecordingNotifier& m_notifier = m_db.notifier();
    std::unique_ptr<Settings> m_settings;
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<RosterView> m_view;
    // Each wait, in milliseconds, that the opener asks for through its callback, in order.
    QList<int> m_waits;
};

void TestRoster::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
}

void TestRoster::init()
{
    // cad_cadastro2 and unidades are dropped too, so no table made by an earlier test changes what
    // opening finds.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS cad_cadastro, cad_cadastro2, unidades")));
    // One settings file per test function, so values a test stores, such as NUdigitos1, do not
    // reach the next test.
    m_settings = std::make_unique<Settings>(
        m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".ini")));
    m_view = std::make_unique<RosterView>(test::installationContext(*m_module, m_notifier));
    m_waits.clear();
    m_notifier.clear();
}

void TestRoster::createRoster(const QList<Student>& students)
{
    // The 15 columns here are the ones missingTableIsCreated expects from a new table and the
    // field count that exportHandsShownRowsToWriter checks. Values are pasted into the SQL between
    // quotes, so test data must not contain a plain apostrophe; empty fields are stored as empty
    // strings.
    QVERIFY(
        m_db.run(QStringLiteral("CREATE TABLE cad_cadastro (a varchar(1), nome varchar(50), na varchar(10), "
                                "numero varchar(15), ngi varchar(15), fr varchar(4), gr varchar(3), "
                                "sl varchar(1), turma varchar(20), curso varchar(30), pasta varchar(30), "
                                "obs varchar(30), m varchar(1), orpg int, cpf varchar(15))")));
    for (const Student& s : students)
        QVERIFY(m_db.run(QStringLiteral("INSERT INTO cad_cadastro (a, nome, na, gr, sl, m) VALUES "
                                        "('%1', '%2', '%3', '%4', '%5', '%6')")
                             .arg(s.a, s.nome, s.na, s.gr, s.sl, s.m)));
}

Result<OpenedRoster> TestRoster::open(const QString& table)
{
    // The opener gets this test's settings and ClientCode, and its wait callback only records the
    // requested milliseconds in m_waits.
    RosterOpener opener(test::installationContext(*m_module, m_notifier,
                                                  {.settings = m_settings.get(), .clientCode = ClientCode}),
                        [this](int ms) { m_waits << ms; });
    auto opened = opener.abreCadastro(table, OpenMode::Full);
    // Only a successful open is shown. If the view cannot show it, the view's error replaces the
    // success; an opening error is returned as is.
    if (opened) {
        const Status shown = m_view->abre(opened.value().table, opened.value().columns);
        if (!shown)
            return Result<OpenedRoster>::failure(shown.error());
    }
    return opened;
}

QStringList TestRoster::dump(const QString& table) const
{
    QSqlQuery q(m_db.root());
    // Reads through the root connection, not the module. coalesce makes NULL and empty look the
    // same, and ordering by na then nome keeps lines comparable, for example |ANA
    // DAVILA|0000102|12|X.
    q.exec(QStringLiteral("SELECT coalesce(a,''), nome, na, coalesce(gr,''), coalesce(m,'') FROM ") + table +
           QStringLiteral(" ORDER BY na, nome"));
    QStringList lines;
    while (q.next())
        lines << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString()}
                     .join(u'|');
    return lines;
}

QStringList TestRoster::shownNames() const
{
    // Names come in the view's current row order, which the tests compare against exact lists.
    QStringList names;
    for (int row = 0; row < m_view->rows().rowCount(); ++row)
        names << m_view->rows().text(row, u"nome");
    return names;
}

int TestRoster::rowOf(const QString& name) const
{
    return m_view->rows().find(u"nome", name);
}

// ---------------------------------------------------------------------------------------------
// Opening

void TestRoster::missingTableIsCreated()
{
    // The table does not exist after init, so the first open creates it and asks for one 500 ms
    // wait.
    auto opened = open();
    QVERIFY2(opened, qPrintable(opened.error()));
    QVERIFY(m_db.hasTable(Table));
    QCOMPARE(m_waits, QList<int>{500});
    QCOMPARE(opened.value().columns, (QStringList{"a", "nome", "na", "numero", "ngi", "fr", "gr", "sl",
                                                  "turma", "curso", "pasta", "obs", "m", "orpg", "cpf"}));
    // A table with no numbers yields 7 digits.
    QCOMPARE(opened.value().digits, 7);
    QCOMPARE(m_view->contaCada(), 0);

    // Opened again, nothing is created and nothing waits.
    QVERIFY(open());
    QCOMPARE(m_waits, QList<int>{500});
}

void TestRoster::olderTablesGainColumns_data()
{
    QTest::addColumn<QString>("columns"); // the older table's layout
    QTest::addColumn<QString>("ngi");     // the row's ngi after opening

    // Without an ngi column, the row's ngi is filled with ClientCode followed by its na, 0321 then
    // 0004567. An existing value, kept, stays as it is.
    QTest::newRow("no ngi") << "a varchar(1), nome varchar(50), na varchar(10), pasta varchar(30)"
                            << ClientCode + QStringLiteral("0004567");
    QTest::newRow("no cpf, pasta, a") << "nome varchar(50), na varchar(10), ngi varchar(15)"
                                      << "kept";
    QTest::newRow("only name and number")
        << "nome varchar(50), na varchar(10)" << ClientCode + QStringLiteral("0004567");
}

void TestRoster::olderTablesGainColumns()
{
    QFETCH(QString, columns);
    QFETCH(QString, ngi);

    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE cad_cadastro (") + columns + u')'));
    // The row gets ngi = kept only when the layout already has that column.
    const bool hadNgi = columns.contains(QStringLiteral("ngi"));
    QVERIFY(m_db.run(
        hadNgi ? QStringLiteral("INSERT INTO cad_cadastro (nome, na, ngi) VALUES ('X', '0004567', 'kept')")
               : QStringLiteral("INSERT INTO cad_cadastro (nome, na) VALUES ('X', '0004567')")));

    auto opened = open();
    QVERIFY2(opened, qPrintable(opened.error()));
    // Every layout, however old, ends up with these four columns.
    for (const char* added : {"ngi", "pasta", "cpf", "a"})
        QVERIFY2(opened.value().columns.contains(added), qPrintable(added));
    QCOMPARE(m_db.value(QStringLiteral("SELECT ngi FROM cad_cadastro")).toString(), ngi);
    // The single row inserted before opening is still counted after the columns are added.
    QCOMPARE(m_view->contaCada(), 1);
    // Students are looked up by number while other stations write: an index, not a table scan.
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM information_schema.statistics WHERE "
                                       "table_schema = database() AND table_name = 'cad_cadastro' AND "
                                       "index_name = 'na' AND column_name = 'na'"))
                 .toInt(),
             1);
}

void TestRoster::unopenableRosterIsShown()
{
    // The table name holds a semicolon and a second statement. Opening must fail, and the dialog
    // quotes the name unchanged.
    auto opened = open(QStringLiteral("cad_x; drop table materia"));
    QVERIFY(!opened);
    QVERIFY(m_notifier.hasAviso(QStringLiteral("não abre cadastro.")));
    const auto dialogs = m_notifier.entries(Kind::MTempo);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().text, QStringLiteral("não ativa cadastro cad_x; drop table materia"));
    QCOMPARE(dialogs.first().caption, QStringLiteral("atenção"));
    // The busy cover does not stay up.
    QVERIFY(!m_notifier.entries(Kind::Tampa).last().flag);
}

void TestRoster::digitCountFromData_data()
{
    QTest::addColumn<QList<Student>>("students");
    QTest::addColumn<int>("digits");

    // With no usable number the count falls back to 7. Otherwise it is the length of the longest
    // na among active rows: 8 for 12345678, and 5 when the only active number is 12345, even
    // though 5 is below 7.
    QTest::newRow("empty") << QList<Student>{} << 7;
    QTest::newRow("eight digits") << QList<Student>{{{}, "A", "12345678", {}, {}, {}},
                                                    {{}, "B", "123456", {}, {}, {}}}
                                  << 8;
    QTest::newRow("inactive rows do not count")
        << QList<Student>{{"d", "A", "123456789", {}, {}, {}}, {{}, "B", "12345", {}, {}, {}}} << 5;
    QTest::newRow("only empty numbers") << QList<Student>{{{}, "A", {}, {}, {}, {}}} << 7;
}

void TestRoster::digitCountFromData()
{
    QFETCH(QList<Student>, students);
    QFETCH(int, digits);
    createRoster(students);
    // NUdigitos1 is set to 5 before opening, yet a Full open still takes the count from the data,
    // as the empty row's 7 shows.
    m_settings->setNumber(Settings::config(), QStringLiteral("NUdigitos1"), 5);
    auto opened = open();
    QVERIFY2(opened, qPrintable(opened.error()));
    QCOMPARE(opened.value().digits, digits);

    // The checks take the configured count only.
    RosterOpener opener(test::installationContext(*m_module, m_notifier,
                                                  {.settings = m_settings.get(), .clientCode = ClientCode}),
                        [](int) {});
    // Verifica mode returns the configured 5 whatever the data holds.
    QCOMPARE(opener.abreCadastro(Table, OpenMode::Verifica).value().digits, 5);
}

void TestRoster::unitsGetTheMaintainingBody()
{
    const QList<Unit> first{{QStringLiteral("0000"), QStringLiteral("Mantenedora")}};
    // unidades was dropped in init, yet the first call succeeds with the single 0000 Mantenedora
    // unit, and the INSERT that follows finds the table.
    auto units = abreUnidades(*m_module);
    QVERIFY2(units, qPrintable(units.error()));
    QCOMPARE(units.value(), first);
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO unidades (fr, nome) VALUES ('0100', 'Colégio D´Ávila')")));
    units = abreUnidades(*m_module);
    // The inserted unit comes after 0000, and the acute accent in its name survives the round
    // trip.
    QCOMPARE(units.value().size(), 2);
    QCOMPARE(units.value().last().nome, QStringLiteral("Colégio D´Ávila"));
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM unidades")));
    // With the table emptied, the result is again the single default unit.
    QCOMPARE(abreUnidades(*m_module).value(), first);
}

void TestRoster::countLabel()
{
    createRoster(classOf());
    QVERIFY(open());
    // The inactive student is counted in the total only.
    QCOMPARE(m_view->countLabel().value(), QStringLiteral("4 / 5"));
}

// ---------------------------------------------------------------------------------------------
// Row operations

void TestRoster::marks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("after");

    // An empty m becomes X and X becomes empty, while r is left alone and toggleMark returns
    // false.
    QTest::newRow("unmarked") << "BIA D´ÁVILA" << true << "X";
    QTest::newRow("marked") << "ANA DAVILA" << true << "";
    QTest::newRow("locked") << "JOÃO PEDRO" << false << "r";
}

void TestRoster::marks()
{
    QFETCH(QString, name);
    QFETCH(bool, changed);
    QFETCH(QString, after);
    createRoster(classOf());
    QVERIFY(open());
    const QStringList before = dump();
    RosterEdits edits(test::installationContext(*m_module, m_notifier), *m_view);
    // rowOf finds the row by name in the view, so the edit goes through the row the screen shows.
    auto toggled = edits.toggleMark(rowOf(name));
    QVERIFY2(toggled, qPrintable(toggled.error()));
    QCOMPARE(toggled.value(), changed);
    QCOMPARE(m_db.value(QStringLiteral("SELECT coalesce(m,'') FROM cad_cadastro WHERE nome='%1'").arg(name))
                 .toString(),
             after);
    // The view's row is updated too, without reopening.
    QCOMPARE(m_view->rows().text(rowOf(name), u"m"), after);
    // No other student changed.
    QCOMPARE(dump().size(), before.size());
    // dump is sorted by na, so line i is the same student before and after. Exactly one line may
    // differ, and only when the mark changed.
    int differences = 0;
    for (int i = 0; i < before.size(); ++i)
        differences += before.at(i) != dump().at(i);
    QCOMPARE(differences, changed ? 1 : 0);
}

void TestRoster::desmarcarKeepsLocks()
{
    createRoster(classOf());
    QVERIFY(open());
    // The filter shows only grade 12, which is BIA and ANA.
    QVERIFY(m_view->montaFiltro(QStringLiteral("gr"), QStringLiteral("12")));
    RosterEdits edits(test::installationContext(*m_module, m_notifier), *m_view);
    QVERIFY(edits.desmarcar());
    // No X remains, and JOÃO's r survives even though JOÃO is outside the filter.
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE m='X'")).toInt(), 0);
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE m='r'")).toInt(), 1);
    // Afterwards the filter is dropped and all four active students show.
    QVERIFY(!m_view->query().isFiltered());
    QCOMPARE(m_view->contaCada(), 4);
}

void TestRoster::activityFlipsOneRow()
{
    // Two identical students: only the one flipped changes.
    createRoster({{{}, "TWIN", "0000001", "12", "A", {}}, {{}, "TWIN", "0000001", "12", "A", {}}});
    QVERIFY(open());
    RosterEdits edits(test::installationContext(*m_module, m_notifier), *m_view);
    // toggleActive takes a view row. With nothing marked, it flips that row alone, even when
    // another row holds the same values, and asks no question.
    QVERIFY(edits.toggleActive(0).value());
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE a='d'")).toInt(), 1);
    QCOMPARE(m_view->rows().text(0, u"a"), QStringLiteral("d"));
    // A second flip turns a = d back, leaving no inactive row.
    QVERIFY(edits.toggleActive(0).value());
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE a='d'")).toInt(), 0);
    QCOMPARE(m_notifier.entries(Kind::Pergunta).size(), 0);
}

void TestRoster::activityOfMarkedRowsFlipsAll()
{
    QList<Student> students = classOf();
    // BIA is marked too, so the marked-only view shows BIA and ANA.
    students[0].m = QStringLiteral("X");
    createRoster(students);
    QVERIFY(open());
    QVERIFY(m_view->setMarkedOnly(true));
    QCOMPARE(m_view->contaCada(), 2);
    RosterEdits edits(test::installationContext(*m_module, m_notifier), *m_view);

    // Answering no leaves every row as it was: the one inactive row is still PEDRO, and
    // toggleActive returns false.
    m_notifier.scriptAnswers({false});
    QCOMPARE(edits.toggleActive(0).value(), false);
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE a='d'")).toInt(), 1);

    m_notifier.scriptAnswers({true});
    // Answering yes flips every marked row, not just row 0. BIA and ANA join PEDRO for 3 inactive
    // rows, 2 of them marked.
    QVERIFY(edits.toggleActive(0).value());
    QCOMPARE(m_notifier.entries(Kind::Pergunta).last().text,
             QStringLiteral("inverter ativação de marcados?"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE a='d'")).toInt(), 3);
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE a='d' AND m='X'")).toInt(),
             2);
    QVERIFY(m_notifier.hasAviso(QStringLiteral("inversão realizada")));
    // Both marked rows are now inactive, so the view of marked, active rows is empty.
    QCOMPARE(m_view->contaCada(), 0);
}

void TestRoster::typedApostropheIsStoredAsAcute()
{
    createRoster(classOf());
    QVERIFY(open());
    RosterEdits edits(test::installationContext(*m_module, m_notifier), *m_view);
    const int row = rowOf(QStringLiteral("JOANA LIMA"));
    // Both the name and the OBS column, given in upper case, store the typed apostrophe as ´.
    QVERIFY(edits.editCell(row, QStringLiteral("nome"), QStringLiteral("O'Neil")));
    QVERIFY(edits.editCell(row, QStringLiteral("OBS"), QStringLiteral("it's")));
    QCOMPARE(m_db.value(QStringLiteral("SELECT nome FROM cad_cadastro WHERE na='0000104'")).toString(),
             QStringLiteral("O´Neil"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT obs FROM cad_cadastro WHERE na='0000104'")).toString(),
             QStringLiteral("it´s"));
    QCOMPARE(m_view->rows().text(row, u"nome"), QStringLiteral("O´Neil"));
    // The like pattern '%''%' looks for any plain apostrophe left in a name, and there must be
    // none.
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE nome like '%''%'")).toInt(),
             0);
}

void TestRoster::onlyRealColumnsAreEdited()
{
    createRoster(classOf());
    QVERIFY(open());
    const QStringList before = dump();
    RosterEdits edits(test::installationContext(*m_module, m_notifier), *m_view);
    // A field list with an assignment and an unknown column are both refused, and dump shows
    // nothing changed.
    QVERIFY(!edits.editCell(0, QStringLiteral("nome=nome, a"), QStringLiteral("d")));
    QVERIFY(!edits.editCell(0, QStringLiteral("zzz"), QStringLiteral("d")));
    QCOMPARE(dump(), before);
}

// ---------------------------------------------------------------------------------------------
// Filters, search and order

void TestRoster::cellFilterRestartsOnSameField()
{
    createRoster(classOf());
    QVERIFY(open());
    // Filtering on gr and then sl narrows to grade 12, class A, which is only BIA.
    QVERIFY(m_view->montaFiltro(QStringLiteral("gr"), QStringLiteral("12")));
    QVERIFY(m_view->montaFiltro(QStringLiteral("sl"), QStringLiteral("A")));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("BIA D´ÁVILA")});
    // A new value for a field already in the filter, named in any case, restarts the filter with
    // that field alone and drops sl.
    QVERIFY(m_view->montaFiltro(QStringLiteral("GR"), QStringLiteral("13")));
    QCOMPARE(m_view->query().cells(), (QList<FieldValue>{{QStringLiteral("gr"), QStringLiteral("13")}}));
    // Only active students of grade 13, whatever their class.
    QCOMPARE(shownNames(), (QStringList{QStringLiteral("JOANA LIMA"), QStringLiteral("JOÃO PEDRO")}));
    QVERIFY(m_view->query().isFiltered());
}

void TestRoster::emptyCellFilterIsUndone()
{
    createRoster(classOf());
    QVERIFY(open());
    QVERIFY(m_view->montaFiltro(QStringLiteral("gr"), QStringLiteral("12")));
    // A filter that would show no rows is refused, and the previous one stays.
    QVERIFY(!m_view->montaFiltro(QStringLiteral("sl"), QStringLiteral("Z")));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("filtro não retorna registros"));
    QCOMPARE(m_view->query().cells(), (QList<FieldValue>{{QStringLiteral("gr"), QStringLiteral("12")}}));
    QCOMPARE(m_view->contaCada(), 2);
    // A field name carrying SQL is refused with a different warning, and the grade 12 rows stay
    // shown.
    QVERIFY(!m_view->montaFiltro(QStringLiteral("gr) or (1=1"), QStringLiteral("12")));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("filtro ERRO..."));
    QCOMPARE(m_view->contaCada(), 2);
}

void TestRoster::inactiveRefusedWhileMarked()
{
    createRoster(classOf());
    QVERIFY(open());
    // Marked-only is on and shows ANA, the only X.
    QVERIFY(m_view->setMarkedOnly(true));
    // Switching to inactive students is refused while marked-only is on.
    QVERIFY(!m_view->toggleActivity());
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("desligue marcados"));
    QCOMPARE(m_view->query().activity(), Activity::Active);
    QCOMPARE(shownNames(), QStringList{QStringLiteral("ANA DAVILA")});

    QVERIFY(m_view->setMarkedOnly(false));
    // With marked-only off, the switch works and shows only the inactive PEDRO.
    QVERIFY(m_view->toggleActivity());
    QCOMPARE(shownNames(), QStringList{QStringLiteral("PEDRO 100% SILVA")});
}

void TestRoster::markedOnlyWithNothingMarkedStaysOff()
{
    QList<Student> students = classOf();
    // With ANA's X cleared, only JOÃO's r remains. r does not count as marked, so marked-only
    // cannot be turned on.
    students[1].m.clear();
    createRoster(students);
    QVERIFY(open());
    QVERIFY(!m_view->setMarkedOnly(true));
    QVERIFY(!m_view->query().markedOnly());
    QCOMPARE(m_view->contaCada(), 4);
}

void TestRoster::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // The typed apostrophe matches the stored ´.
    QTest::newRow("apostrophe") << "d'ávila" << QStringList{"BIA D´ÁVILA"};
    QTest::newRow("accent") << "João" << QStringList{"JOÃO PEDRO"};
    // Extra spaces are ignored, and every word must match, in any order.
    QTest::newRow("words in any order") << "  pedro    joão " << QStringList{"JOÃO PEDRO"};
    // Search covers inactive rows too, unlike the activity filter of the last row.
    QTest::newRow("ignores activity") << "pedro" << QStringList{"JOÃO PEDRO", "PEDRO 100% SILVA"};
    QTest::newRow("percent is literal") << "%" << QStringList{"PEDRO 100% SILVA"};
    // As literals, % finds only the name that holds it and an_ finds nothing, though ANA would
    // match a wildcard.
    QTest::newRow("underscore is literal") << "an_" << QStringList{};
    QTest::newRow("quote injection") << "x' or '1'='1" << QStringList{};
    QTest::newRow("backslash") << "\\" << QStringList{};
    // Digits match the start of na: 12 finds 1200105 only, and 000010 finds the four numbers
    // 0000101 to 0000104 but not PEDRO's.
    QTest::newRow("number start") << "12" << QStringList{"PEDRO 100% SILVA"};
    QTest::newRow("number prefix") << "000010"
                                   << QStringList{"ANA DAVILA", "BIA D´ÁVILA", "JOANA LIMA", "JOÃO PEDRO"};
    // Blank text falls back to the activity filter, which shows the four active students.
    QTest::newRow("empty is the activity filter")
        << "   " << QStringList{"ANA DAVILA", "BIA D´ÁVILA", "JOANA LIMA", "JOÃO PEDRO"};
}

void TestRoster::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    createRoster(classOf());
    QVERIFY(open());
    const Status found = m_view->filtroLike(text);
    QVERIFY2(found, qPrintable(found.error()));
    QCOMPARE(shownNames(), names);
}

void TestRoster::locateWhileTyping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name"); // empty: no row

    // Name starts match in any case, apostrophes match ´, and digits match the start of na; text
    // found only inside a name gives a negative row.
    QTest::newRow("name start, any case") << "joa"
                                          << "JOANA LIMA";
    QTest::newRow("apostrophe") << "bia d'"
                                << "BIA D´ÁVILA";
    QTest::newRow("number start") << "0000103"
                                  << "JOÃO PEDRO";
    QTest::newRow("inside the name") << "LIMA"
                                     << "";
}

void TestRoster::locateWhileTyping()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    createRoster(classOf());
    QVERIFY(open());
    const int row = locateRow(m_view->rows(), text);
    QCOMPARE(row < 0 ? QString() : m_view->rows().text(row, u"nome"), name);
}

void TestRoster::extraOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byNumber");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("names");

    const QStringList byName{"ANA DAVILA", "BIA D´ÁVILA", "JOANA LIMA", "JOÃO PEDRO"};
    // Rows sort by the extra columns first, then by name: sl A gives BIA and JOÃO, then sl B gives
    // ANA and JOANA.
    QTest::newRow("sl then name") << "sl" << false << true
                                  << QStringList{"BIA D´ÁVILA", "JOÃO PEDRO", "ANA DAVILA", "JOANA LIMA"};
    // Spaces are dropped and GR is accepted for gr. With number order on, ties fall back to na:
    // 0000101 BIA, 0000102 ANA, 0000103 JOÃO, 0000104 JOANA.
    QTest::newRow("gr, sl then number")
        << " GR , sl " << true << true
        << QStringList{"BIA D´ÁVILA", "ANA DAVILA", "JOÃO PEDRO", "JOANA LIMA"};
    // An unknown column, or anything beyond column names, is refused, and the order stays by name.
    QTest::newRow("not a column") << "gr, idade" << false << false << byName;
    QTest::newRow("sql in the field") << "gr desc; drop table cad_cadastro" << false << false << byName;
    // Nothing but separators is accepted and clears the extra order.
    QTest::newRow("empty removes") << " , " << false << true << byName;
}

void TestRoster::extraOrder()
{
    QFETCH(QString, typed);
    QFETCH(bool, byNumber);
    QFETCH(bool, accepted);
    QFETCH(QStringList, names);
    createRoster(classOf());
    QVERIFY(open());
    // toggleOrder switches to number order before the extra order is set, and a refusal must not
    // switch it back.
    if (byNumber)
        QVERIFY(m_view->toggleOrder());
    QCOMPARE(bool(m_view->setExtraOrder(typed)), accepted);
    QCOMPARE(shownNames(), names);
    QCOMPARE(m_view->query().orderByNumber(), byNumber);
    // A refusal shows the warning, gives one cue and leaves no extra order stored.
    if (!accepted) {
        QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("ordernador extra esta com erro!!!"));
        QCOMPARE(m_notifier.entries(Kind::Cue).size(), 1);
        QVERIFY(m_view->query().extraOrder().isEmpty());
    }
}

void TestRoster::failedFreeConditionKeepsPreviousQuery()
{
    createRoster(classOf());
    QVERIFY(open());
    QVERIFY(m_view->montaFiltro(QStringLiteral("gr"), QStringLiteral("13")));
    // render().text is the whole query the view runs; it is kept to check that a failed condition
    // changes nothing.
    const QString previous = m_view->query().render().text;
    QVERIFY(!m_view->filtroLivre(QStringLiteral("gr = = 12")));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("filtro ERRO..."));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    QCOMPARE(m_view->query().render().text, previous);
    QCOMPARE(shownNames(), (QStringList{QStringLiteral("JOANA LIMA"), QStringLiteral("JOÃO PEDRO")}));

    // A condition that works replaces the whole where clause, activity included.
    QVERIFY(m_view->filtroLivre(QStringLiteral("sl='A' and gr='13'")));
    // sl='A' and gr='13' now brings in PEDRO, who is inactive, along with JOÃO.
    QCOMPARE(shownNames(), (QStringList{QStringLiteral("JOÃO PEDRO"), QStringLiteral("PEDRO 100% SILVA")}));
    // refresh drops the free condition and returns to the four active students.
    QVERIFY(m_view->refresh());
    QVERIFY(!m_view->query().isFiltered());
    QCOMPARE(m_view->contaCada(), 4);
}

// A check's rows come to the view with their values bound, inactive students included.
void TestRoster::checkRowsAreShown()
{
    createRoster(classOf());
    QVERIFY(open());
    // A 3-digit na gives verificaNaTamanho, asked for 7 digits, a row to report.
    QVERIFY(m_db.run(QStringLiteral("UPDATE cad_cadastro SET na='123' WHERE nome='ANA DAVILA'")));
    auto found = verificaNaTamanho(*m_module, Table, 7);
    QVERIFY2(found, qPrintable(found.error()));
    QVERIFY(found.value().problem);

    // The check's condition and bound values go to the view as they are, and only ANA matches.
    QVERIFY(m_view->showCheckRows(found.value().rowsCondition, found.value().rowsBindings));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("ANA DAVILA")});
    QVERIFY(m_view->query().isFiltered());
    // clearFilters returns to the four active students.
    QVERIFY(m_view->clearFilters());
    QCOMPARE(m_view->contaCada(), 4);
}

void TestRoster::combos()
{
    // A sixth student, with grade 14 and no class, adds a new grade and the empty class value.
    createRoster(classOf() + QList<Student>{{{}, "SEM SALA", "0000106", "14", {}, {}}});
    QVERIFY(open());
    // Values come back distinct and sorted with the empty one first; nome is refused as a combo
    // field.
    QCOMPARE(comboValues(*m_module, Table, QStringLiteral("sl")).value(), (QStringList{"", "A", "B"}));
    QCOMPARE(comboValues(*m_module, Table, QStringLiteral("gr")).value(),
             (QStringList{"", "12", "13", "14"}));
    QVERIFY(!comboValues(*m_module, Table, QStringLiteral("nome")));

    // Empty fields are left out of the phrase, so its caption names only gr and sl, joined by and.
    const ComboPhrase phrase =
        comboPhrase({{"fr", ""}, {"gr", "13"}, {"sl", "A"}, {"turma", ""}, {"curso", ""}});
    QCOMPARE(phrase.caption, QStringLiteral("gr='13' and sl='A'"));
    QVERIFY(m_view->montaFiltroFrase(phrase.conditions));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("JOÃO PEDRO")});
    // A value holding an apostrophe does not break the filter: it is accepted and matches no row.
    QVERIFY(m_view->montaFiltroFrase(comboPhrase({{"sl", "A'"}}).conditions));
    QCOMPARE(m_view->contaCada(), 0);
}

void TestRoster::sqlBox()
{
    createRoster(classOf());
    QVERIFY(open());
    // sql replaces the shown rows with the result of a typed select, here the inactive PEDRO.
    QVERIFY(m_view->sql(QStringLiteral("select * from cad_cadastro where a='d'")));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("PEDRO 100% SILVA")});
    // A failed select warns and leaves the previous result shown.
    QVERIFY(!m_view->sql(QStringLiteral("select * from nowhere")));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("sql erro"));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("PEDRO 100% SILVA")});

    // comandoCada runs the update, and the shown rows reflect the change at once.
    QVERIFY(comandoCada(test::installationContext(*m_module, m_notifier), *m_view,
                        QStringLiteral("update cad_cadastro set nome='PEDRO' where a='d'")));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("PEDRO")});
    // A failed command warns with a notice that lingers.
    QVERIFY(!comandoCada(test::installationContext(*m_module, m_notifier), *m_view,
                         QStringLiteral("update nowhere set x=1")));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("comando cada erro"));
    QCOMPARE(m_notifier.lastAviso().span, Notice::Linger);

    // Any switch replaces the typed statement.
    QVERIFY(m_view->toggleOrder());
    // Back to the normal query: the four active students, with PEDRO's renamed row hidden as
    // inactive.
    QCOMPARE(m_view->contaCada(), 4);
}

// ---------------------------------------------------------------------------------------------
// Snapshots and export

void TestRoster::backupThenRestore()
{
    createRoster(classOf());
    QVERIFY(open());
    const QStringList before = dump();
    const QString root = m_dir.filePath(QStringLiteral("roundtrip/"));
    RosterArchive archive(test::installationContext(*m_module, m_notifier), *m_view, root,
                          m_dir.path() + u'/');
    // proposedName joins the table name and the date's digits with an underscore and adds .cada.
    const QString path = archive.folder().value() + RosterArchive::proposedName(Table, QDate(2026, 3, 4));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("cad_cadastro_20260304.cada"));

    // The backup holds what the screen shows: every student once the filter shows them all.
    QVERIFY(m_view->filtroLivre(QStringLiteral("1=1")));
    QVERIFY(archive.backup(path));

    // Deleting grade 13 removes JOÃO, JOANA and PEDRO; with NOVO added, three rows remain.
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM cad_cadastro WHERE gr='13'")));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO cad_cadastro (nome, na) VALUES ('NOVO', '9')")));
    const QStringList changed = dump();

    // The restore asks two questions, and both are answered yes.
    m_notifier.scriptAnswers({true, true});
    auto restored = archive.restore(path);
    QVERIFY2(restored, qPrintable(restored.error()));
    QVERIFY(restored.value());
    // The table is back to the five rows dump read before the backup.
    QCOMPARE(dump(), before);
    QVERIFY(m_notifier.hasAviso(QStringLiteral("espere recuperação")));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("pronto"));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Progress);

    // The safety copy holds the roster as it was before the restore.
    const QStringList copies = QDir(archive.folder().value()).entryList({QStringLiteral("temp_*.Bcada")});
    // Exactly one safety copy, named temp_*.Bcada, sits in the archive folder.
    QCOMPARE(copies.size(), 1);
    auto copy = data::loadTableFile(archive.folder().value() + copies.first());
    // It holds the three rows of the changed table.
    QCOMPARE(copy.value().rowCount(), changed.size());
}

void TestRoster::badRestoreLeavesTable_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("safetyCopy");

    // A valid table image whose columns are not a roster's.
    MemTable notRoster({{"setor", FieldType::Text, 4}, {"nome", FieldType::Text, 40}});
    notRoster.appendRow({QStringLiteral("0001"), QStringLiteral("Geral")});
    QString image = m_dir.filePath(QStringLiteral("notroster.tbl"));
    QVERIFY(data::saveTableFile(notRoster, image));
    QFile file(image);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Good rows first, then one the server refuses: the rows before it must not stay.
    MemTable tooLong({{"nome", FieldType::Text, 50}, {"na", FieldType::Text, 10}});
    tooLong.appendRow({QStringLiteral("NOVO"), QStringLiteral("0000900")});
    // The name is 80 characters, more than the 50 that nome holds, so the second insert is
    // refused.
    tooLong.appendRow({QString(80, u'N'), QStringLiteral("0000901")});
    const QString longImage = m_dir.filePath(QStringLiteral("toolong.tbl"));
    QVERIFY(data::saveTableFile(tooLong, longImage));
    QFile longFile(longImage);
    QVERIFY(longFile.open(QIODevice::ReadOnly));

    const QList<bool> yes{true, true};
    // garbage, missing and not a roster fail before any safety copy is made, and row refused fails
    // after one is made. A no to either question returns false without an error, whatever the file
    // holds.
    QTest::newRow("garbage") << QByteArray("not a table image at all") << yes << true << false;
    QTest::newRow("missing") << QByteArray() << yes << true << false;
    QTest::newRow("not a roster") << file.readAll() << yes << true << false;
    QTest::newRow("row refused") << longFile.readAll() << yes << true << true;
    QTest::newRow("first question no") << QByteArray("x") << QList<bool>{false} << false << false;
    QTest::newRow("second question no") << QByteArray("x") << QList<bool>{true, false} << false << false;
}

void TestRoster::badRestoreLeavesTable()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, failed);
    QFETCH(bool, safetyCopy);
    createRoster(classOf());
    QVERIFY(open());
    const QStringList before = dump();
    // A folder per data row keeps one row's safety copy out of the next row's count.
    const QString root = m_dir.filePath(QStringLiteral("bad_%1/").arg(QTest::currentDataTag()));
    RosterArchive archive(test::installationContext(*m_module, m_notifier), *m_view, root,
                          m_dir.path() + u'/');
    const QString path = archive.folder().value() + QStringLiteral("bad.cada");
    // Empty content means the file is never written, which gives the missing case.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    m_notifier.scriptAnswers(answers);
    auto restored = archive.restore(path);
    QCOMPARE(!restored, failed);
    if (restored)
        QVERIFY(!restored.value());
    // In every case the table is unchanged, so NOVO, which comes before the refused row, does not
    // stay.
    QCOMPARE(dump(), before);
    QCOMPARE(QDir(archive.folder().value()).entryList({QStringLiteral("temp_*.Bcada")}).size(),
             safetyCopy ? 1 : 0);
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);
}

void TestRoster::deleteAll_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("writableFolder");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("copied");

    // The answers are two confirmations and then whether to back up first.
    QTest::newRow("with backup") << QList<bool>{true, true, true} << true << true << true;
    QTest::newRow("without backup") << QList<bool>{true, true, false} << true << true << false;
    // The client folder is not created, so the backup cannot be written, and nothing is deleted.
    QTest::newRow("backup fails") << QList<bool>{true, true, true} << false << false << false;
    QTest::newRow("first no") << QList<bool>{false} << true << false << false;
    QTest::newRow("second no") << QList<bool>{true, false} << true << false << false;
}

void TestRoster::deleteAll()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, writableFolder);
    QFETCH(bool, deleted);
    QFETCH(bool, copied);
    createRoster(classOf());
    QVERIFY(open());
    const QStringList before = dump();
    // A folder per data row, so backups from one row do not show up in another row's listing.
    const QString client = m_dir.filePath(QStringLiteral("client_%1/").arg(QTest::currentDataTag()));
    if (writableFolder)
        QVERIFY(QDir().mkpath(client));
    // The archive folder is client/Backup/, but the backup that apagaTudo makes is listed from
    // client itself.
    RosterArchive archive(test::installationContext(*m_module, m_notifier), *m_view,
                          client + QStringLiteral("Backup/"), client);

    m_notifier.scriptAnswers(answers);
    auto done = archive.apagaTudo();
    // Only a real delete gives a success holding true; refusals and failures both count as not
    // deleted.
    QCOMPARE(bool(done) && done.value(), deleted);
    QCOMPARE(dump().isEmpty(), deleted);
    // After a delete the view shows no rows; otherwise the four active students remain.
    QCOMPARE(m_view->contaCada(), deleted ? 0 : 4);
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);

    const QStringList files = QDir(client).entryList({QStringLiteral("cad_cadastro_*.cada")});
    QCOMPARE(files.size(), copied ? 1 : 0);
    if (copied) {
        // The final notice names the full path of the backup.
        QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("Realizado backup. ") + client + files.first());
        QCOMPARE(m_notifier.lastAviso().notice, Notice::Done);
        auto copy = data::loadTableFile(client + files.first());
        // The backup holds all five rows that dump read before the delete.
        QCOMPARE(copy.value().rowCount(), before.size());
        QVERIFY(m_notifier.hasAviso(QStringLiteral("fazendo backup...")));
    }
}

void TestRoster::exportHandsShownRowsToWriter()
{
    createRoster(classOf());
    QVERIFY(open());
    // Only grade 12 is shown, ANA and BIA, so only those two rows go to the writer.
    QVERIFY(m_view->montaFiltro(QStringLiteral("gr"), QStringLiteral("12")));
    const QString proposed = proposedExportName(m_dir.path() + u'/', Table);
    QVERIFY(proposed.startsWith(m_dir.path() + QStringLiteral("/cad_cadastro_")));
    QVERIFY(proposed.endsWith(QStringLiteral(".xlsx")));

    MemTable written;
    QString writtenPath;
    // Captures the table and path the export would write, instead of producing a spreadsheet.
    const SheetWriter writer = [&](const MemTable& table, const QString& path) {
        written = table;
        writtenPath = path;
        return Status::success();
    };
    // The .xls extension becomes .xlsx before the writer is called.
    auto file = exportShown(*m_view, m_notifier, writer, m_dir.filePath(QStringLiteral("lista.xls")));
    QVERIFY(file);
    QCOMPARE(writtenPath, m_dir.filePath(QStringLiteral("lista.xlsx")));
    QCOMPARE(file.value(), writtenPath);
    QCOMPARE(written.rowCount(), 2);
    // All 15 table columns go out.
    QCOMPARE(written.fieldCount(), 15);
    // ANA comes first, in the view's row order.
    QCOMPARE(written.text(0, u"nome"), QStringLiteral("ANA DAVILA"));
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).last().text, writtenPath + QStringLiteral(" EXPORTADA OK"));

    // A writer failure is passed back with its text unchanged.
    const SheetWriter failing = [](const MemTable&, const QString&) {
        return Status::failure("disco cheio");
    };
    m_notifier.clear();
    const auto refused = exportShown(*m_view, m_notifier, failing, m_dir.filePath(QStringLiteral("lista")));
    QVERIFY(!refused);
    QCOMPARE(refused.error(), QStringLiteral("disco cheio"));
    // The failure is returned for the screen to show; the core says nothing more than "wait".
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("espere exportação"));
}

QTEST_GUILESS_MAIN(TestRoster)
#include "tst_roster.moc"
