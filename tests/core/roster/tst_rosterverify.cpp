/*
 * Exercises the roster verification and repair functions. CPF check digits, name capitalisation
 * and anonymised names are pure functions that need no database. The other tests share one scratch
 * database, started once in initTestCase; before each test a fresh cad_cadastro table is built
 * from rosterTemplate and given a cpf column. Rows go in through add() and are read back through
 * field() and column(). The checks return a Result<CheckReport>, whose text lines, problem flag,
 * line kinds and row condition with its bindings are compared. Repairs return counts and take an
 * optional progress callback and a stop predicate.
 */
#include "core/data/DataModule.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/roster/RosterSchema.h"
#include "core/roster/verify/CpfCheck.h"
#include "core/roster/verify/NameCase.h"
#include "core/roster/verify/NameTools.h"
#include "core/roster/verify/NgiRepair.h"
#include "core/roster/verify/RosterChecks.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::roster;

namespace {

// kTable is dropped and rebuilt before each test. kClient is the prefix the ngi repair puts before
// a seven-digit na, e.g. "X12" and "0000002" give "X120000002".
const QString kTable = QStringLiteral("cad_cadastro");
const QString kClient = QStringLiteral("X12");

// Keeps only the text of each line, so list comparisons ignore the notice kinds. Those are checked
// separately where they matter.
QStringList texts(const QList<ReportLine>& lines)
{
    QStringList out;
    for (const ReportLine& line : lines)
        out << line.text;
    return out;
}

} // namespace

class TestRosterVerify : public QObject
{
    Q_OBJECT

private slots:
    void cpfCheckDigits_data();
    void cpfCheckDigits();
    void capitalisation_data();
    void capitalisation();
    void anonymisedNamesHideLetters();

    void initTestCase();
    void init();
    void countChecks_data();
    void countChecks();
    void countChecksAllRight();
    void repeatedNumbersSixToALine();
    void repeatedNgiOneLineEach();
    void wrongCpfDigitsListed();
    void failedCheckIsAFailure();
    void ngiRepair_data();
    void ngiRepair();
    void stoppedNgiRepairChangesNothing();
    void capitalizeAndUpperCase();
    void anonymiseRoster();

private:
    // Null arguments become SQL NULL. Any other value is wrapped in single quotes with no
    // escaping, so test values must not contain a quote.
    void add(const QString& na, const QString& nome, const QString& ngi = {}, const QString& cpf = {},
             const QString& gr = {}, const QString& sl = {});
    QString field(const QString& column, const QString& where) const;
    QStringList column(const QString& column) const;

    test::DatabaseTestCase m_db;
    // Both references are bound during construction from m_db. This only works because m_db is
    // declared before them, since members are initialised in declaration order.
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestRosterVerify::cpfCheckDigits_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valid");
    // Punctuation is ignored and only exactly 11 digits are accepted. "11111111111" has check
    // digits that work out, yet it is still rejected, as is an all-zero number. "00000000191"
    // shows that leading zeros are fine.
    QTest::newRow("valid") << "52998224725" << true;
    QTest::newRow("valid, punctuation") << "529.982.247-25" << true;
    QTest::newRow("valid, second example") << "111.444.777-35" << true;
    QTest::newRow("valid, leading zeros") << "00000000191" << true;
    QTest::newRow("second check digit wrong") << "52998224724" << false;
    QTest::newRow("first check digit wrong") << "52998224715" << false;
    QTest::newRow("one digit changed") << "52998234725" << false;
    QTest::newRow("all digits equal") << "11111111111" << false;
    QTest::newRow("all zeros") << "000.000.000-00" << false;
    QTest::newRow("ten digits") << "5299822472" << false;
    QTest::newRow("twelve digits") << "529982247250" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRosterVerify::cpfCheckDigits()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valid);
    QCOMPARE(cpfValid(cpf), valid);
}

void TestRosterVerify::capitalisation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The first word, and every word longer than three letters, gets an upper-case first letter
    // and lower-case rest. Shorter later words such as DAS, DE, E, da and dos keep the case they
    // were typed in. Accented letters are cased too. Outer blanks are trimmed and runs of blanks
    // are collapsed.
    QTest::newRow("particles stay as typed") << "maria DAS dores da silva"
                                             << "Maria DAS Dores da Silva";
    QTest::newRow("upper-case name") << "JOSE DOS SANTOS E SOUZA"
                                     << "Jose DOS Santos E Souza";
    QTest::newRow("short words untouched") << "ana DE oliveira"
                                           << "Ana DE Oliveira";
    QTest::newRow("accents") << "JOÃO ÉRICO ÇÁRDENAS"
                             << "João Érico Çárdenas";
    QTest::newRow("blanks") << "  pedro   ALVES  "
                            << "Pedro Alves";
    QTest::newRow("dos in lower case") << "joao dos reis"
                                       << "Joao dos Reis";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRosterVerify::capitalisation()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(converteMaiuscula(name), expected);
}

void TestRosterVerify::anonymisedNamesHideLetters()
{
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QString mapped = anonymisedName(alphabet);
    // Mapping a to z must give 26 distinct lower-case characters, so no two letters collapse into
    // one and the mapping can be followed letter by letter.
    QCOMPARE(int(QSet<QChar>(mapped.cbegin(), mapped.cend()).size()), 26);
    for (qsizetype i = 0; i < alphabet.size(); ++i)
        QVERIFY(mapped.at(i).isLower());
    QVERIFY(mapped != alphabet);

    const QString name = QStringLiteral("José da Silva-Neto");
    const QString hidden = anonymisedName(name);
    QCOMPARE(hidden.size(), name.size());
    // The accented and plain spellings anonymise alike, so accents are folded before mapping. The
    // space after "José" (index 4) and the hyphen (index 13) pass through unchanged, and each
    // letter keeps its case.
    QCOMPARE(hidden, anonymisedName(QStringLiteral("Jose da Silva-Neto")));
    QCOMPARE(hidden.at(4), QChar(u' '));
    QCOMPARE(hidden.at(13), QChar(u'-'));
    QVERIFY(hidden.at(0).isUpper());
    QVERIFY(hidden.at(1).isLower());
    QVERIFY(hidden.at(0) != u'J');
}

void TestRosterVerify::initTestCase()
{
    // Started once for the whole class. init() then resets only the roster table.
    CORVELA_START_DATABASE(m_db, ScratchConnected);
}

void TestRosterVerify::init()
{
    // Dropping and rebuilding the table keeps rows from earlier tests or data rows out of the
    // counts. The cpf column is added after creation because the CPF checks query it.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY(m_db.run(rosterTemplate(kTable)));
    QVERIFY(m_db.run(QStringLiteral("ALTER TABLE ") + kTable + QStringLiteral(" ADD cpf varchar(15)")));
}

void TestRosterVerify::add(const QString& na, const QString& nome, const QString& ngi, const QString& cpf,
                           const QString& gr, const QString& sl)
{
    const auto value = [](const QString& text) {
        return text.isNull() ? QStringLiteral("NULL") : u'\'' + text + u'\'';
    };
    QVERIFY(
        m_db.run(QStringLiteral("INSERT INTO %1 (na, nome, ngi, cpf, gr, sl) VALUES (%2, %3, %4, %5, %6, %7)")
                     .arg(kTable, value(na), value(nome), value(ngi), value(cpf), value(gr), value(sl))));
}

QString TestRosterVerify::field(const QString& column, const QString& where) const
{
    // Returns the first matching row's value as a string. The where text is spliced in as written.
    return m_db.value(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, kTable, where)).toString();
}

QStringList TestRosterVerify::column(const QString& name) const
{
    QSqlQuery q(m_db.root());
    // Ordering by na and then by the column itself keeps rows that share an na in a fixed order
    // for list comparisons.
    q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY na, %1").arg(name, kTable));
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

void TestRosterVerify::countChecks_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("rowsShown");
    // Students: 0000001 good; 0000002 no ngi nor cpf; 00003 short na, ngi "Z", cpf "1".
    QTest::newRow("cpf") << 0
                         << QStringList{QStringLiteral("problemas com CPF: 2 em 3 / 3"),
                                        QStringLiteral("Edite a tabela para arrumar CPF")}
                         << 2;
    // The row with na "0" is left out of every count, so three students are counted. For ngi, the
    // null ngi and the one-character "Z" make 2 of 3. For na length, only "00003" differs from 7
    // digits.
    QTest::newRow("ngi") << 1 << QStringList{QStringLiteral("problemas com NGI: 2 em 3 / 3")} << 2;
    QTest::newRow("na length") << 2
                               << QStringList{QStringLiteral(
                                      "Atenção, existe na com quantidade de digitos diferentes")}
                               << 1;
}

void TestRosterVerify::countChecks()
{
    QFETCH(int, check);
    QFETCH(QStringList, lines);
    QFETCH(int, rowsShown);
    add(QStringLiteral("0000001"), QStringLiteral("ANA"), QStringLiteral("X120000001"),
        QStringLiteral("52998224725"));
    add(QStringLiteral("0000002"), QStringLiteral("BIA"));
    add(QStringLiteral("00003"), QStringLiteral("CAIO"), QStringLiteral("Z"), QStringLiteral("1"));
    add(QStringLiteral("0"), QStringLiteral("ZERO NAO CONTA"), QStringLiteral("X120"),
        QStringLiteral("00000000191"));
    // The label is appended to the problem count, giving e.g. "2 em 3 / 3".
    const QString label = QStringLiteral("3 / 3");
    auto report = check == 0   ? verificaCpf(*m_module, kTable, label)
                  : check == 1 ? verificaNgi(*m_module, kTable, label)
                               : verificaNaTamanho(*m_module, kTable, 7);
    QVERIFY2(report, qPrintable(report.error()));
    QVERIFY(report.value().problem);
    QCOMPARE(texts(report.value().lines), lines);
    QVERIFY(report.value().lines.first().kind != Notice::Done);

    // rowsCondition is placed straight after the table name together with its bindings. Counting
    // through it must give the rows the report would show.
    auto shown = m_module->exec(
        data::Role::Data, QStringLiteral("select count(*) from ") + kTable + report.value().rowsCondition,
        report.value().rowsBindings);
    QVERIFY(shown && shown.value().next());
    QCOMPARE(shown.value().value(0).toInt(), rowsShown);
}

void TestRosterVerify::countChecksAllRight()
{
    add(QStringLiteral("0000001"), QStringLiteral("ANA"), QStringLiteral("X120000001"),
        QStringLiteral("52998224725"));
    add(QStringLiteral("0000002"), QStringLiteral("BIA"), QStringLiteral("77"),
        QStringLiteral("11144477735"));
    // With every row good, each check must give exactly one Done line and no problem flag. The
    // label is empty and does not show up in the ok lines. The expected texts, including their
    // trailing blanks, must match exactly.
    const QList<std::pair<Result<CheckReport>, QString>> checks{
        {verificaCpf(*m_module, kTable, {}), QStringLiteral("CPF esta ok")},
        {verificaNgi(*m_module, kTable, {}), QStringLiteral("ngi ok ")},
        {verificaNaTamanho(*m_module, kTable, 7), QStringLiteral("na com quantidade de digitos ok")},
        {verificaNaRepetido(*m_module, kTable), QStringLiteral("não existe repetidos :  ok")},
        {verificaNgiRepetido(*m_module, kTable), QStringLiteral("não existe repetidos :  ok")},
        {verificaCpfDigitos(*m_module, kTable), QStringLiteral("dígitos do CPF ok")}};
    for (const auto& [report, line] : checks) {
        QVERIFY2(report, qPrintable(report.error()));
        QVERIFY(!report.value().problem);
        QCOMPARE(report.value().lines, (QList<ReportLine>{{line, Notice::Done}}));
    }
}

void TestRosterVerify::repeatedNumbersSixToALine()
{
    for (int i = 1; i <= 12; ++i) {
        // Pads i to two digits, so 7 gives "0000007".
        const QString na = QStringLiteral("00000%1").arg(i, 2, 10, QChar(u'0'));
        add(na, QStringLiteral("A"));
        add(na, QStringLiteral("B"));
    }
    add(QStringLiteral("0000099"), QStringLiteral("SOZINHO"));
    auto report = verificaNaRepetido(*m_module, kTable);
    QVERIFY(report);
    // Only na values that occur more than once are listed, six to a line separated by two blanks;
    // the single "0000099" is left out. The header holds the count of repeated values, not of
    // rows.
    QCOMPARE(texts(report.value().lines),
             (QStringList{QStringLiteral("Atenção, existe na 12 repetidos"),
                          QStringLiteral("0000001  0000002  0000003  0000004  0000005  0000006"),
                          QStringLiteral("0000007  0000008  0000009  0000010  0000011  0000012")}));
    QCOMPARE(report.value().lines.first().kind, Notice::Error);
}

void TestRosterVerify::repeatedNgiOneLineEach()
{
    add(QStringLiteral("0000001"), QStringLiteral("A"), QStringLiteral("N1"));
    add(QStringLiteral("0000002"), QStringLiteral("B"), QStringLiteral("N1"));
    add(QStringLiteral("0000003"), QStringLiteral("C"), QStringLiteral("N2"));
    add(QStringLiteral("0000004"), QStringLiteral("D"), QStringLiteral("N2"));
    add(QStringLiteral("0000005"), QStringLiteral("E"), QStringLiteral("N2"));
    add(QStringLiteral("0000006"), QStringLiteral("F"), QStringLiteral("N3"));
    auto report = verificaNgiRepetido(*m_module, kTable);
    QVERIFY(report);
    // Each repeated ngi gets its own line with its count, N3 appears only once and is skipped, and
    // the header is marked ActionNeeded rather than Error.
    QCOMPARE(texts(report.value().lines),
             (QStringList{QStringLiteral("Atenção, existe ngi 2 repetidos"), QStringLiteral("ngi=N1   qta:2"),
                          QStringLiteral("ngi=N2   qta:3")}));
    QCOMPARE(report.value().lines.first().kind, Notice::ActionNeeded);
}

void TestRosterVerify::wrongCpfDigitsListed()
{
    add(QStringLiteral("0000001"), QStringLiteral("A"), {}, QStringLiteral("52998224725"));
    add(QStringLiteral("0000002"), QStringLiteral("B"), {}, QStringLiteral("52998224724"));
    add(QStringLiteral("0000003"), QStringLiteral("C"), {}, QStringLiteral("22222222222"));
    add(QStringLiteral("0000004"), QStringLiteral("D"));
    auto report = verificaCpfDigitos(*m_module, kTable);
    QVERIFY(report);
    QVERIFY(report.value().problem);
    // The all-equal CPF is listed with the wrong check digit, while the row with no CPF is neither
    // listed nor counted.
    QCOMPARE(texts(report.value().lines), (QStringList{QStringLiteral("CPF com dígito verificador errado: 2"),
                                                       QStringLiteral("na=0000002   cpf=52998224724"),
                                                       QStringLiteral("na=0000003   cpf=22222222222")}));
}

void TestRosterVerify::failedCheckIsAFailure()
{
    // With the table gone, each check must return a failure rather than an empty report. The last
    // call passes a table name with more SQL after it, which must fail as well.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE ") + kTable));
    QVERIFY(!verificaNgi(*m_module, kTable, {}));
    QVERIFY(!verificaNaRepetido(*m_module, kTable));
    QVERIFY(!verificaNgiRepetido(*m_module, kTable));
    QVERIFY(!verificaCpfDigitos(*m_module, QStringLiteral("cad_x; drop table y")));
}

void TestRosterVerify::ngiRepair_data()
{
    QTest::addColumn<bool>("cpfToNgi");
    QTest::addColumn<QStringList>("ngis");
    // Students in na order: CPF of 11 digits and no ngi; ngi of one character and no CPF; a good ngi
    // sharing its na with the next, which has none.
    QTest::newRow("cpf to ngi") << true
                                << QStringList{QStringLiteral("052998224725"), QStringLiteral("X120000002"),
                                               QStringLiteral("BOM"), QStringLiteral("X120000003")};
    // With cpfToNgi, a row whose CPF has 11 digits once the blanks are trimmed gets "0" plus the
    // CPF as its ngi. Every other missing or one-character ngi becomes kClient plus na. "BOM" is
    // kept, and D still gets an ngi although it shares na 0000003 with C.
    QTest::newRow("client code") << false
                                 << QStringList{QStringLiteral("X120000001"), QStringLiteral("X120000002"),
                                                QStringLiteral("BOM"), QStringLiteral("X120000003")};
}

void TestRosterVerify::ngiRepair()
{
    QFETCH(bool, cpfToNgi);
    QFETCH(QStringList, ngis);
    add(QStringLiteral("0000001"), QStringLiteral("A"), {}, QStringLiteral(" 52998224725 "));
    add(QStringLiteral("0000002"), QStringLiteral("B"), QStringLiteral("Z"));
    add(QStringLiteral("0000003"), QStringLiteral("C"), QStringLiteral("BOM"));
    add(QStringLiteral("0000003"), QStringLiteral("D"));
    QCOMPARE(ngiRepairNotice(3), QStringLiteral("ESPERE... ESPERE... arrumando 3 ngis"));
    QList<int> progress;
    auto repaired =
        arrumaNgi(*m_module, {kTable, 7, kClient}, cpfToNgi, [&](int done, int) { progress << done; });
    QVERIFY2(repaired, qPrintable(repaired.error()));
    QCOMPARE(repaired.value(), 3);
    QCOMPARE(progress.last(), 3);
    QStringList stored;
    for (const QString& nome :
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
        stored << field(QStringLiteral("ngi"), QStringLiteral("nome='%1'").arg(nome));
    QCOMPARE(stored, ngis);
    // After the repair, the ngi check must find nothing left to report.
    QCOMPARE(texts(verificaNgi(*m_module, kTable, {}).value().lines), QStringList{QStringLiteral("ngi ok ")});
}

void TestRosterVerify::stoppedNgiRepairChangesNothing()
{
    for (int i = 1; i <= 120; ++i)
        add(QStringLiteral("%1").arg(i, 7, 10, QChar(u'0')), QStringLiteral("N"));
    // A stop predicate that is true from the start must make the repair fail. The count below
    // shows that none of the 120 rows got an ngi.
    auto repaired = arrumaNgi(*m_module, {kTable, 7, kClient}, true, {}, [] { return true; });
    QVERIFY(!repaired);
    QCOMPARE(
        m_db.value(QStringLiteral("SELECT count(*) FROM ") + kTable + QStringLiteral(" WHERE ngi IS NULL"))
            .toInt(),
        120);
}

void TestRosterVerify::capitalizeAndUpperCase()
{
    add(QStringLiteral("0000001"), QStringLiteral("maria DAS dores da silva"));
    add(QStringLiteral("0000002"), QStringLiteral("MARIA DAS DORES DA SILVA"));
    add(QStringLiteral("0000003"), QStringLiteral("maria DAS dores da silva"));
    add(QStringLiteral("0000004"), QStringLiteral("Pedro d´Ávila"));
    add(QStringLiteral("0000005"), {});
    // Four rows change: both lower-case copies, the upper-case one and "Pedro d´Ávila", which
    // becomes "Pedro D´ávila" because the apostrophe does not split the word. The null name is not
    // counted and stays null.
    auto changed = capitalizeNames(*m_module, kTable);
    QVERIFY2(changed, qPrintable(changed.error()));
    QCOMPARE(changed.value(), 4);
    QCOMPARE(column(QStringLiteral("nome")), (QStringList{QStringLiteral("Maria DAS Dores da Silva"),
                                                          QStringLiteral("Maria DAS Dores DA Silva"),
                                                          QStringLiteral("Maria DAS Dores da Silva"),
                                                          QStringLiteral("Pedro D´ávila"), QString()}));

    // Upper-casing also converts accented letters and leaves the null name null.
    auto upper = upperCaseNames(*m_module, kTable);
    QVERIFY(upper);
    QCOMPARE(column(QStringLiteral("nome")), (QStringList{QStringLiteral("MARIA DAS DORES DA SILVA"),
                                                          QStringLiteral("MARIA DAS DORES DA SILVA"),
                                                          QStringLiteral("MARIA DAS DORES DA SILVA"),
                                                          QStringLiteral("PEDRO D´ÁVILA"), QString()}));

    // Stopping at once makes capitalizeNames fail, and the upper-case name on row 0000004 stays as
    // it was.
    QVERIFY(!capitalizeNames(*m_module, kTable, {}, [] { return true; }));
    QCOMPARE(field(QStringLiteral("nome"), QStringLiteral("na='0000004'")), QStringLiteral("PEDRO D´ÁVILA"));
}

void TestRosterVerify::anonymiseRoster()
{
    add(QStringLiteral("0000001"), QStringLiteral("Ana Souza"), {}, {}, QStringLiteral("12"),
        QStringLiteral("B"));
    add(QStringLiteral("0000002"), QStringLiteral("Bia"), {}, {}, QStringLiteral("3"), {});
    // The namespace is needed because this member function has the same name and would otherwise
    // be found first.
    auto done = roster::anonymiseRoster(*m_module, kTable);
    QVERIFY2(done, qPrintable(done.error()));
    // The name is replaced by its anonymised form, turma joins gr and sl (a null sl leaves just
    // gr), numero copies na, and obs is set to "aluno" on every row.
    QCOMPARE(column(QStringLiteral("nome")), (QStringList{anonymisedName(QStringLiteral("Ana Souza")),
                                                          anonymisedName(QStringLiteral("Bia"))}));
    QCOMPARE(column(QStringLiteral("turma")), (QStringList{QStringLiteral("12B"), QStringLiteral("3")}));
    QCOMPARE(column(QStringLiteral("numero")),
             (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002")}));
    QCOMPARE(column(QStringLiteral("obs")), (QStringList{QStringLiteral("aluno"), QStringLiteral("aluno")}));
}

QTEST_GUILESS_MAIN(TestRosterVerify)
#include "tst_rosterverify.moc"
