/*
 * Qt Test suite for importing students into a roster table from a sheet, a pasted list or as
 * guests. The pure helpers (text rules, key choice, column mapping, guest counts) are checked
 * without seeded rows, while the other tests use a scratch database whose table init rebuilds
 * before each test and fillRoster seeds with two students. The usual path reads a sheet into
 * SheetData, runs previewImport to classify every row without touching the table, then hands that
 * preview to writeImport, which writes only the new and update rows. dump and rowOf let tests
 * compare the whole table or a single preview row.
 */
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/roster/RosterSchema.h"
#include "core/roster/import/ColumnMap.h"
#include "core/roster/import/Guests.h"
#include "core/roster/import/ImportPreview.h"
#include "core/roster/import/ImportText.h"
#include "core/roster/import/NextNumber.h"
#include "core/roster/import/PastedList.h"
#include "core/roster/import/RosterImportWriter.h"
#include "core/spreadsheet/SheetData.h"
#include "core/spreadsheet/SpreadsheetReader.h"
#include "core/spreadsheet/XlsxWriter.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::roster;
using spreadsheet::SheetData;

namespace {

// Table every database test rebuilds in init; the SQL in failedWriteChangesNothing_data names it
// literally too, so both must change together.
const QString kTable = QStringLiteral("cad_cadastro");
// Prefix for built ngi values: a row written without a CPF gets ngi as X12 followed by its na, so
// na 0000003 gives X120000003.
const QString kClient = QStringLiteral("X12");
// The middle value is the digit width for na, 7 here, so '12345' is stored as '0012345';
// nextStudentNumber builds its own target to try other widths.
const RosterTarget kTarget{kTable, 7, kClient};

// The roster the sheets meet: two students.
const QStringList kRosterRows{
    QStringLiteral("('0000001', 'ANA SILVA', 'X120000001', '52998224725', '0001', '100', 'A')"),
    QStringLiteral("('0000002', 'BRUNO COSTA', 'X120000002', NULL, '0001', '100', 'A')")};

// One row of every kind, under a header with a column the roster lacks and `na` in column A.
SheetData mixedSheet()
{
    SheetData sheet;
    // Row 0 is the header and data rows count from 1, the sheetRow the classification table uses.
    // The 'idade' header matches no roster column and is ignored. Row 2's '1' pads to Ana's
    // 0000001, rows 10 and 15 give the same number, row 12 is empty and row 16 has no key, so the
    // preview holds 14 of the 16 data rows.
    sheet.rows = {
        {QStringLiteral(" NA "), QStringLiteral("Nome"), QStringLiteral("cpf"), QStringLiteral("fr"),
         QStringLiteral("idade")},
        {QStringLiteral("0000003"), QStringLiteral("Carla Dias"), {}, QStringLiteral("0002")},
        {QStringLiteral("1"), QStringLiteral("Ana Sílva"), QStringLiteral("529.982.247-25"),
         QStringLiteral("0003")},
        {QStringLiteral("0000004"), QStringLiteral("CARLA DIAS")},
        {QStringLiteral("0000003"), QStringLiteral("Dora Lima")},
        {QStringLiteral("0000005"), QStringLiteral("Bruno Costa")},
        {QStringLiteral("0000006"), QStringLiteral("Eva Reis"), QStringLiteral("52998224725")},
        {QStringLiteral("0000007"), QStringLiteral("Fabio Luz"), QStringLiteral("12345678900")},
        {QStringLiteral("123456789"), QStringLiteral("Gil Neto")},
        {QStringLiteral("12345"), QStringLiteral("Hugo O'Hara")},
        {QStringLiteral("7654321.0"), QStringLiteral("Iris Mota"), QStringLiteral("191")},
        {QStringLiteral("abc"), QStringLiteral("Ivo Paz")},
        {},
        {QStringLiteral("0000008"), QStringLiteral("Joana Prado"), QStringLiteral("111.444.777-35")},
        {QStringLiteral("0000009"), QString(60, u'x')},
        {QStringLiteral("7654321"), QStringLiteral("Karen Sa")},
        {{}, QStringLiteral("sem chave")},
    };
    return sheet;
}

} // namespace

// Each private slot is one test function, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestRosterImport : public QObject
{
    Q_OBJECT

private slots:
    void textRules_data();
    void textRules();
    void keyChoice();
    void columnMap_data();
    void columnMap();
    void guestRules_data();
    void guestRules();

    // initTestCase runs once before any test and init before every test, the pure ones above
    // included, so each test starts from an empty table.
    void initTestCase();
    void init();
    void classification_data();
    void classification();
    void previewCounts();
    void keyByCpfOrNgi();
    void missingKeyColumnChangesNothing();
    void schoolSpreadsheetImports();
    void confirmWritesThePreview();
    void sheetWithoutNumbersIsNumbered();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void nextStudentNumber_data();
    void nextStudentNumber();
    void pastedList();
    void pastedListRefusals();
    void guestsAreAdded();
    void largeImport();

private:
    // Inserts all given rows in one INSERT statement; each string must be a parenthesised tuple in
    // the order na, nome, ngi, cpf, fr, gr, sl, and callers pass at least one row.
    void fillRoster(const QStringList& rows = kRosterRows);
    QStringList dump() const;
    Result<ImportPreview> preview(const SheetData& sheet, const ImportOptions& options = {}) const;
    const PreviewRow* rowOf(const ImportPreview& preview, int sheetRow) const;

    // Scratch database helper; the two references below are bound to objects it hands out.
    test::DatabaseTestCase m_db;
    // Bound during construction from m_db, so m_db must stay declared above these two members,
    // since members initialise in declaration order.
    RecordingNotifier& m_notifier = m_db.notifier();
    // A reference to the pointer, not to the module, so it follows whatever module m_db holds at
    // the time of use, including one set after construction.
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

// Each row names a rule, its input and the expected output: 'digits' keeps only digit characters
// and yields '0' when none are left, 'whole' drops a fraction made only of zeros and leaves
// anything else as typed, and 'pad' left-fills with zeros to 7 without ever truncating.
void TestRosterImport::textRules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits of punctuated cpf") << "digits"
                                              << "529.982.247-25"
                                              << "52998224725";
    QTest::newRow("digits of nothing") << "digits"
                                       << "abc"
                                       << "0";
    QTest::newRow("float of a whole number") << "whole"
                                             << "1234567.0"
                                             << "1234567";
    QTest::newRow("float with zeros") << "whole"
                                      << "42.000"
                                      << "42";
    QTest::newRow("real fraction kept") << "whole"
                                        << "12.5"
                                        << "12.5";
    QTest::newRow("text kept") << "whole"
                               << "1.0a"
                               << "1.0a";
    QTest::newRow("padded") << "pad"
                            << "12345"
                            << "0012345";
    QTest::newRow("longer not cut") << "pad"
                                    << "123456789"
                                    << "123456789";
}

void TestRosterImport::textRules()
{
    QFETCH(QString, rule);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Any rule other than 'digits' and 'whole' falls through to padNumber at width 7, the same
    // width as kTarget.
    const QString result = rule == u"digits"  ? digitsOnly(input)
                           : rule == u"whole" ? wholeNumberText(input)
                                              : padNumber(input, 7);
    QCOMPARE(result, expected);
}

void TestRosterImport::keyChoice()
{
    // keyFromText ignores case and surrounding spaces; an unrecognised word falls back to Na
    // rather than failing.
    QCOMPARE(keyFromText(QStringLiteral("ngi")), ImportKey::Ngi);
    QCOMPARE(keyFromText(QStringLiteral(" CPF")), ImportKey::Cpf);
    QCOMPARE(keyFromText(QStringLiteral("outro")), ImportKey::Na);
    // nextKey cycles Na, Ngi, Cpf and back to Na.
    QCOMPARE(nextKey(ImportKey::Na), ImportKey::Ngi);
    QCOMPARE(nextKey(ImportKey::Ngi), ImportKey::Cpf);
    QCOMPARE(nextKey(ImportKey::Cpf), ImportKey::Na);

    // A fresh directory gives an empty settings file, so importOptions returns the defaults: key
    // Na, every check on and takeNgi off.
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("corvela.ini")));
    ImportOptions options = importOptions(settings);
    QCOMPARE(options.key, ImportKey::Na);
    QVERIFY(options.checkDigits && options.cpfToNgi && options.checkCpf && options.checkName &&
            !options.takeNgi);
    options.key = ImportKey::Ngi;
    options.cpfToNgi = false;
    options.checkName = false;
    saveImportOptions(settings, options);
    // The key is stored as its lower-case word under 'Chave' in the config section; rereading
    // through a new Settings on the same path shows the options survive being reloaded.
    QCOMPARE(settings.text(Settings::config(), QStringLiteral("Chave")), QStringLiteral("ngi"));
    const ImportOptions read = importOptions(Settings(settings.path()));
    QCOMPARE(read.key, ImportKey::Ngi);
    QVERIFY(!read.cpfToNgi && !read.checkName && read.checkCpf);
    // checkImportOptions refuses key Ngi together with takeNgi, and key Ngi together with
    // cpfToNgi; the options saved above pass because cpfToNgi was cleared.
    QVERIFY(checkImportOptions(options));
    options.takeNgi = true;
    QCOMPARE(checkImportOptions(options).error(), QStringLiteral("não pode atualizar ngi como chave"));
    options.takeNgi = false;
    options.cpfToNgi = true;
    QCOMPARE(checkImportOptions(options).error(),
             QStringLiteral("não pode atualizar ngi->cpf com chave ngi"));
}

// The recognised list puts the key field first, then the other mapped roster columns in roster
// order, each as 'field col:N' with a zero-based column; in 'key first' the key cpf at column 2
// comes before nome at 0 and na at 3.
void TestRosterImport::columnMap_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen");         // the operator's choices, "field=column;..."
    QTest::addColumn<QStringList>("recognised"); // empty: refused
    QTest::newRow("key in column A") << QStringList{QStringLiteral("na"), QStringLiteral("nome")}
                                     << int(ImportKey::Na) << QString()
                                     << QStringList{QStringLiteral("na col:0"), QStringLiteral("nome col:1")};
    QTest::newRow("key first, headers trimmed")
        << QStringList{QStringLiteral(" Nome "), QStringLiteral("x"), QStringLiteral("CPF"),
                       QStringLiteral("na")}
        << int(ImportKey::Cpf) << QString()
        << QStringList{QStringLiteral("cpf col:2"), QStringLiteral("nome col:0"), QStringLiteral("na col:3")};
    QTest::newRow("missing key") << QStringList{QStringLiteral("nome"), QStringLiteral("cpf")}
                                 << int(ImportKey::Na) << QString() << QStringList{};
    // Twenty-six filler headers put 'na' at index 26, one past column Z, and the test expects it
    // not to be found.
    QStringList wide(26, QStringLiteral("x"));
    wide << QStringLiteral("na");
    QTest::newRow("key past column Z") << wide << int(ImportKey::Na) << QString() << QStringList{};
    // A school's own sheet, as its secretary keeps it.
    QTest::newRow("school headers") << QStringList{QStringLiteral("Nome do(a) Aluno(a)"),
                                                   QStringLiteral("Nº Matrícula"),
                                                   QStringLiteral("Turma"),
                                                   QStringLiteral("Série"),
                                                   QStringLiteral("Unidade"),
                                                   QStringLiteral("Número")}
                                    << int(ImportKey::Na) << QString()
                                    << QStringList{
                                           QStringLiteral("na col:1"),     QStringLiteral("nome col:0"),
                                           QStringLiteral("numero col:5"), QStringLiteral("fr col:4"),
                                           QStringLiteral("gr col:3"),     QStringLiteral("turma col:2")};
    // Headers match despite case, accents, edge spaces and the doubled inner space: MATRICULA maps
    // to na, ALUNO to nome, SÉRIE/ANO to gr and 'Letra  da Turma' to sl.
    QTest::newRow("case, accents and spaces vary")
        << QStringList{QStringLiteral("  ALUNO "), QStringLiteral("MATRICULA"), QStringLiteral("SÉRIE/ANO"),
                       QStringLiteral("Letra  da Turma")}
        << int(ImportKey::Na) << QString()
        << QStringList{QStringLiteral("na col:1"), QStringLiteral("nome col:0"), QStringLiteral("gr col:2"),
                       QStringLiteral("sl col:3")};
    // A header equal to the field's own name wins over a usual alias: NA in column 1 takes na, and
    // Matrícula in column 0 is left unmapped.
    QTest::newRow("a column's own name before a usual one")
        << QStringList{QStringLiteral("Matrícula"), QStringLiteral("NA")} << int(ImportKey::Na) << QString()
        << QStringList{QStringLiteral("na col:1")};
    QTest::newRow("school sheet without the key")
        << QStringList{QStringLiteral("Nome"), QStringLiteral("Código")} << int(ImportKey::Na) << QString()
        << QStringList{};
    // Choices are 'field=column' pairs; a column index places the field there even when no header
    // would match.
    QTest::newRow("operator maps the key")
        << QStringList{QStringLiteral("Código"), QStringLiteral("Nome")} << int(ImportKey::Na)
        << QStringLiteral("na=0") << QStringList{QStringLiteral("na col:0"), QStringLiteral("nome col:1")};
    // Column -1 removes a field the headers would have matched, so nome is dropped and only na, at
    // the chosen column 2, remains.
    QTest::newRow("operator's choice over the headers")
        << QStringList{QStringLiteral("Matrícula"), QStringLiteral("Nome"), QStringLiteral("RM")}
        << int(ImportKey::Na) << QStringLiteral("na=2;nome=-1") << QStringList{QStringLiteral("na col:2")};
}

void TestRosterImport::columnMap()
{
    QFETCH(QStringList, header);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    QFETCH(QStringList, recognised);
    // A local roster of eight columns, each with a name, a width and a flag set true throughout;
    // mapColumns gets this list instead of reading a table.
    const QList<RosterColumn> roster{{QStringLiteral("nome"), 50, true}, {QStringLiteral("na"), 10, true},
                                     {QStringLiteral("cpf"), 15, true},  {QStringLiteral("numero"), 15, true},
                                     {QStringLiteral("fr"), 4, true},    {QStringLiteral("gr"), 3, true},
                                     {QStringLiteral("sl"), 1, true},    {QStringLiteral("turma"), 20, true}};
    ChosenColumns choices;
    // Parses 'na=2;nome=-1' into na → 2 and nome → -1; an empty string yields no choices.
    for (const QString& choice : chosen.split(u';', Qt::SkipEmptyParts))
        choices.insert(choice.section(u'=', 0, 0), choice.section(u'=', 1).toInt());
    auto map = mapColumns(header, roster, ImportKey(key), choices);
    // An empty expectation means the key column cannot be found, and the error names the key
    // field, e.g. 'coluna na não localizada'.
    if (recognised.isEmpty()) {
        QVERIFY(!map);
        QCOMPARE(map.error(), QStringLiteral("coluna %1 não localizada").arg(keyField(ImportKey(key))));
        return;
    }
    QVERIFY2(map, qPrintable(map.error()));
    QCOMPARE(map.value().recognised(), recognised);
}

// Counts are trimmed before parsing; 1 to 1000 are accepted, with the singular wording for 1,
// while 1001, zero and text that is not a number each return a message instead of a count.
void TestRosterImport::guestRules_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("ten") << "10"
                         << "Adicionar 10 cadastros ?";
    QTest::newRow("one") << " 1 "
                         << "Adicionar 1 cadastro ?";
    QTest::newRow("maximum") << "1000"
                             << "Adicionar 1000 cadastros ?";
    QTest::newRow("too many") << "1001"
                              << "Máximo 1000";
    QTest::newRow("unreadable") << "dez"
                                << "Escolha valor válido acima de 2";
    QTest::newRow("zero") << "0"
                          << "Escolha valor válido acima de 2";
}

void TestRosterImport::guestRules()
{
    QFETCH(QString, count);
    QFETCH(QString, outcome);
    auto n = guestCount(count);
    QCOMPARE(n ? guestQuestion(n.value()) : n.error(), outcome);
    // A guest's name is its na with the digits reversed, so 0001234 gives 4321000, followed by '
    // Convidado'.
    QCOMPARE(guestName(QStringLiteral("0001234")), QStringLiteral("4321000 Convidado"));
}

void TestRosterImport::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
}

void TestRosterImport::init()
{
    // Dropping and recreating the table before each test keeps rows written by one test out of the
    // next; the ALTER adds the cpf column that dumps and CPF checks read, and it would fail if the
    // template already had one.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY(m_db.run(rosterTemplate(kTable)));
    QVERIFY(m_db.run(QStringLiteral("ALTER TABLE ") + kTable + QStringLiteral(" ADD cpf varchar(15)")));
}

void TestRosterImport::fillRoster(const QStringList& rows)
{
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kTable +
                     QStringLiteral(" (na, nome, ngi, cpf, fr, gr, sl) VALUES ") + rows.join(u',')));
}

QStringList TestRosterImport::dump() const
{
    // Reads straight from the root connection, not through the module the import functions use.
    QSqlQuery q(m_db.root());
    // Ordering by na then nome keeps the list stable for QCOMPARE. If the query fails, e.g. after
    // a column is dropped, the loop never runs and an empty list comes back.
    q.exec(QStringLiteral("SELECT na, nome, ngi, cpf, fr, gr, sl FROM ") + kTable +
           QStringLiteral(" ORDER BY na, nome"));
    QStringList lines;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < 7; ++i)
            values << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        lines << values.join(u'|');
    }
    return lines;
}

Result<ImportPreview> TestRosterImport::preview(const SheetData& sheet, const ImportOptions& options) const
{
    // Every preview here goes to kTarget; a default ImportOptions uses key na, which mixedSheet's
    // header provides.
    return previewImport(*m_module, kTarget, sheet, options);
}

const PreviewRow* TestRosterImport::rowOf(const ImportPreview& preview, int sheetRow) const
{
    // Linear search by sheet row; returns nullptr for rows the preview skipped, such as rows 12
    // and 16 of mixedSheet.
    for (const PreviewRow& row : preview.rows)
        if (row.sheetRow == sheetRow)
            return &row;
    return nullptr;
}

void TestRosterImport::classification_data()
{
    // Each row checks one data row of mixedSheet: the verdict letter (n new, a update, r repeated,
    // s wrong), which of the four markers are set, the na after cleaning and a fragment of the
    // reasons.
    QTest::addColumn<int>("sheetRow");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("markers"); // zno zna zngi zcpf, "." for clear
    QTest::addColumn<QString>("na");
    QTest::addColumn<QString>("reason");
    QTest::newRow("new") << 1 << "n"
                         << "...."
                         << "0000003"
                         << "";
    QTest::newRow("update, own name and cpf") << 2 << "a"
                                              << "...."
                                              << "0000001"
                                              << "";
    QTest::newRow("name repeated in the sheet") << 3 << "r"
                                                << "r..."
                                                << "0000004"
                                                << "nome repetido na planilha";
    QTest::newRow("key repeated in the sheet") << 4 << "r"
                                               << ".r.."
                                               << "0000003"
                                               << "na repetido na planilha";
    QTest::newRow("name in the roster") << 5 << "r"
                                        << "r..."
                                        << "0000005"
                                        << "nome já existe no cadastro";
    // Row 6's CPF equals Ana's in the roster; because cpfToNgi copies the CPF into ngi, it also
    // repeats the ngi row 2 gives Ana, so both markers are set.
    QTest::newRow("cpf in the roster, and as ngi in the sheet") << 6 << "r"
                                                                << "..rr"
                                                                << "0000006"
                                                                << "cpf já existe no cadastro";
    QTest::newRow("cpf check digits") << 7 << "s"
                                      << "...s"
                                      << "0000007"
                                      << "CPF inválido";
    QTest::newRow("too many digits") << 8 << "s"
                                     << ".s.."
                                     << "123456789"
                                     << "na com 9 dígitos";
    QTest::newRow("short number padded") << 9 << "n"
                                         << "...."
                                         << "0012345"
                                         << "";
    // '7654321.0' loses its '.0' and already has seven digits; the CPF '191' is padded to eleven
    // digits, as previewCounts shows.
    QTest::newRow("float-like number, cpf lost zeros") << 10 << "n"
                                                       << "...."
                                                       << "7654321"
                                                       << "";
    QTest::newRow("key without digits") << 11 << "s"
                                        << ".s.."
                                        << ""
                                        << "na sem dígitos";
    QTest::newRow("cpf with punctuation") << 13 << "n"
                                          << "...."
                                          << "0000008"
                                          << "";
    // Sixty characters exceed nome's width of 50, and the row is wrong without any marker set.
    QTest::newRow("name too long") << 14 << "s"
                                   << "...."
                                   << "0000009"
                                   << "nome maior que 50";
    // Row 15's '7654321' equals row 10's '7654321.0' once the zero fraction is dropped, so the
    // later row is the repeat.
    QTest::newRow("float and text give one number") << 15 << "r"
                                                    << ".r.."
                                                    << "7654321"
                                                    << "na repetido na planilha";
}

void TestRosterImport::classification()
{
    QFETCH(int, sheetRow);
    QFETCH(QString, verdict);
    QFETCH(QString, markers);
    QFETCH(QString, na);
    QFETCH(QString, reason);
    fillRoster();
    auto result = preview(mixedSheet());
    QVERIFY2(result, qPrintable(result.error()));
    const PreviewRow* row = rowOf(result.value(), sheetRow);
    QVERIFY(row);
    // The verdict values are the letters themselves, so casting to char gives 'n', 'a', 'r' or
    // 's'.
    QCOMPARE(QChar(char(row->verdict)), verdict.at(0));
    // Unset markers are null QChars; showing them as '.' lets all four compare as one string such
    // as '..rr'.
    const auto marker = [](QChar c) { return c.isNull() ? QChar(u'.') : c; };
    QCOMPARE(QString{marker(row->zno)} + marker(row->zna) + marker(row->zngi) + marker(row->zcpf), markers);
    QCOMPARE(row->value(QStringLiteral("na")), na);
    if (reason.isEmpty())
        QCOMPARE(row->reasons, QStringList{});
    else
        QVERIFY2(row->reasons.join(u';').contains(reason), qPrintable(row->reasons.join(u';')));
}

void TestRosterImport::previewCounts()
{
    fillRoster();
    const QStringList before = dump();
    QList<int> progress;
    // The callback records each progress count; the last must be 16, the number of data rows,
    // skipped ones included.
    auto result =
        previewImport(*m_module, kTarget, mixedSheet(), {}, [&](int done, int) { progress << done; });
    QVERIFY(result);
    const ImportPreview& preview = result.value();
    QCOMPARE(dump(), before);
    // The empty row and the row without a key are skipped.
    QCOMPARE(int(preview.rows.size()), 14);
    QVERIFY(!rowOf(preview, 12));
    QVERIFY(!rowOf(preview, 16));
    // From mixedSheet: new rows 1, 9, 10 and 13; update row 2; repeats rows 3, 4, 5, 6 and 15;
    // wrong rows 7, 8, 11 and 14.
    QCOMPARE(preview.label(Verdict::New), QStringLiteral("novos 4"));
    QCOMPARE(preview.label(Verdict::Update), QStringLiteral("atualiza 1"));
    QCOMPARE(preview.label(Verdict::Repeated), QStringLiteral("repetições 5"));
    QCOMPARE(preview.label(Verdict::Wrong), QStringLiteral("erros 4"));
    // A number with too many digits and one without digits.
    QCOMPARE(preview.digitErrors(), 2);
    // With two digit errors the flag is set; the single-row-error sheet below has one and is not
    // flagged.
    QVERIFY(preview.flagsDigitErrors());
    QCOMPARE(progress.last(), 16);

    const PreviewRow* hugo = rowOf(preview, 9);
    // The apostrophe is replaced with ´, the same replacement pasted lists get.
    QCOMPARE(hugo->value(QStringLiteral("nome")), QStringLiteral("Hugo O´Hara"));
    const PreviewRow* iris = rowOf(preview, 10);
    // '191' is padded to eleven digits and, with cpfToNgi on, copied into ngi.
    QCOMPARE(iris->value(QStringLiteral("cpf")), QStringLiteral("00000000191"));
    QCOMPARE(iris->value(QStringLiteral("ngi")), QStringLiteral("00000000191"));
    const PreviewRow* joana = rowOf(preview, 13);
    QCOMPARE(joana->value(QStringLiteral("cpf")), QStringLiteral("11144477735"));
    QCOMPARE(joana->value(QStringLiteral("ngi")), QStringLiteral("11144477735"));
    // Row 2's name is folded from 'Ana Sílva' to plain letters before it is kept.
    QCOMPARE(rowOf(preview, 2)->value(QStringLiteral("nome")), QStringLiteral("Ana Silva"));

    SheetData single;
    single.rows = {{QStringLiteral("na")}, {QStringLiteral("123456789")}, {QStringLiteral("0000010")}};
    auto one = previewImport(*m_module, kTarget, single, {});
    QVERIFY(one);
    QCOMPARE(one.value().digitErrors(), 1);
    QVERIFY(!one.value().flagsDigitErrors());

    // With checkName and checkCpf off, row 5 becomes new and row 6 loses its cpf marker, yet row 7
    // stays wrong, so the CPF check-digit test is not switched off by checkCpf.
    ImportOptions lenient;
    lenient.checkName = false;
    lenient.checkCpf = false;
    auto relaxed = previewImport(*m_module, kTarget, mixedSheet(), lenient);
    QVERIFY(relaxed);
    QCOMPARE(rowOf(relaxed.value(), 5)->verdict, Verdict::New);
    // The CPF is no longer compared, but as the row's `ngi` it still repeats row 2's.
    QCOMPARE(rowOf(relaxed.value(), 6)->zcpf, QChar());
    QCOMPARE(rowOf(relaxed.value(), 6)->zngi, QChar(u'r'));
    QCOMPARE(rowOf(relaxed.value(), 7)->verdict, Verdict::Wrong);
}

void TestRosterImport::keyByCpfOrNgi()
{
    fillRoster();
    SheetData sheet;
    // The key column may sit anywhere; here cpf comes first and its punctuation is stripped before
    // it matches Ana's stored 52998224725.
    sheet.rows = {
        {QStringLiteral("cpf"), QStringLiteral("nome"), QStringLiteral("na")},
        {QStringLiteral("529.982.247-25"), QStringLiteral("Ana Silva Nova"), QStringLiteral("0000001")},
        {QStringLiteral("11144477735"), QStringLiteral("Novo Aluno"), QStringLiteral("0000002")}};
    ImportOptions options;
    options.key = ImportKey::Cpf;
    auto byCpf = preview(sheet, options);
    QVERIFY(byCpf);
    QCOMPARE(rowOf(byCpf.value(), 1)->verdict, Verdict::Update);
    // A new CPF whose `na` belongs to another student.
    QCOMPARE(rowOf(byCpf.value(), 2)->verdict, Verdict::Repeated);
    QCOMPARE(rowOf(byCpf.value(), 2)->zna, QChar(u'r'));

    options.key = ImportKey::Ngi;
    options.cpfToNgi = false;
    // With key ngi and cpfToNgi off, the second value is an ngi not found in the roster.
    sheet.rows = {{QStringLiteral("ngi"), QStringLiteral("fr")},
                  {QStringLiteral("X120000002"), QStringLiteral("0009")},
                  {QStringLiteral("X120000077"), QStringLiteral("0009")}};
    auto byNgi = preview(sheet, options);
    QVERIFY(byNgi);
    // The key is read as digits, like a number.
    QCOMPARE(rowOf(byNgi.value(), 1)->value(QStringLiteral("ngi")), QStringLiteral("120000002"));
    // previewImport returns the same refusal that checkImportOptions gives for takeNgi with key
    // ngi.
    options.takeNgi = true;
    QCOMPARE(preview(sheet, options).error(), QStringLiteral("não pode atualizar ngi como chave"));
}

void TestRosterImport::missingKeyColumnChangesNothing()
{
    fillRoster();
    const QStringList before = dump();
    SheetData sheet;
    sheet.rows = {{QStringLiteral("nome"), QStringLiteral("cpf")},
                  {QStringLiteral("Zeca"), QStringLiteral("1")}};
    auto result = preview(sheet);
    QVERIFY(!result);
    QCOMPARE(result.error(), QStringLiteral("coluna na não localizada"));
    QCOMPARE(dump(), before);
    // A sheet with no rows, not even a header, is refused as well.
    QVERIFY(!preview(SheetData{}));
}

// The secretary's own workbook: her headers, her order, numbers typed as numbers.
void TestRosterImport::schoolSpreadsheetImports()
{
    // 'Nº  Matrícula' with its doubled space still maps to na, and the phone column maps to no
    // roster field.
    MemTable school({{QStringLiteral("Nome do(a) Aluno(a)"), FieldType::Text, 60},
                     {QStringLiteral("Turma"), FieldType::Text, 20},
                     {QStringLiteral("SÉRIE"), FieldType::Integer},
                     {QStringLiteral("Nº  Matrícula"), FieldType::Integer},
                     {QStringLiteral("Unidade"), FieldType::Text, 10},
                     {QStringLiteral("Telefone do responsável"), FieldType::Text, 20}});
    school.appendRow({QStringLiteral("Luíza Prates"), QStringLiteral("9º A"), 9, 1201, QStringLiteral("0001"),
                      QStringLiteral("(11) 5555-0101")});
    school.appendRow(
        {QStringLiteral("Otávio Nunes"), QStringLiteral("9º B"), 9, 1202, QStringLiteral("0001"), QString()});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("alunos 2025.xlsx"));
    // The workbook is written to disk and read back, so the import sees what readSpreadsheet
    // produces from a real file.
    const Status written = spreadsheet::writeXlsx(school, file);
    QVERIFY2(written, qPrintable(written.error()));
    auto sheet = spreadsheet::readSpreadsheet(file);
    QVERIFY2(sheet, qPrintable(sheet.error()));

    auto result = preview(sheet.value());
    QVERIFY2(result, qPrintable(result.error()));
    // SÉRIE maps to gr and Unidade to fr; the phone column is left out.
    QCOMPARE(
        result.value().map.recognised(),
        (QStringList{QStringLiteral("na col:3"), QStringLiteral("nome col:0"), QStringLiteral("fr col:4"),
                     QStringLiteral("gr col:2"), QStringLiteral("turma col:1")}));
    QCOMPARE(result.value().count(Verdict::New), 2);
    auto imported = writeImport(*m_module, kTarget, result.value());
    QVERIFY2(imported, qPrintable(imported.error()));
    // Matrícula 1201 is padded to 0001201, and 'º' in '9º A' is folded to 'o'.
    QCOMPARE(imported.value().inserted, 2);
    QSqlQuery q(m_db.root());
    QVERIFY(q.exec(QStringLiteral("SELECT na, nome, fr, gr, turma FROM ") + kTable +
                   QStringLiteral(" ORDER BY na")));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()}
                    .join(u'|');
    // Texts are stored folded to plain letters, as every roster write does.
    QCOMPARE(rows, (QStringList{QStringLiteral("0001201|Luiza Prates|0001|9|9o A"),
                                QStringLiteral("0001202|Otavio Nunes|0001|9|9o B")}));
}

void TestRosterImport::confirmWritesThePreview()
{
    fillRoster();
    auto result = preview(mixedSheet());
    QVERIFY(result);
    QList<int> progress;
    auto written = writeImport(*m_module, kTarget, result.value(), [&](int done, int total) {
        // The total is new plus update rows, 4 + 1; repeated and wrong rows are never written.
        QCOMPARE(total, 5);
        progress << done;
    });
    QVERIFY2(written, qPrintable(written.error()));
    QCOMPARE(written.value().inserted, 4);
    QCOMPARE(written.value().updated, 1);
    // remaining counts the 5 repeated and 4 wrong rows left behind.
    QCOMPARE(written.value().remaining, 9);
    QCOMPARE(remainingNotice(written.value()), QStringLiteral("há 9remanecentes com problema"));
    QCOMPARE(progress.last(), 5);
    // Ana's row is updated in place: name, cpf and fr come from the sheet, ngi is replaced by the
    // CPF, gr and sl are kept. New rows without those columns get 0000, 000 and 0, and ngi is X12
    // plus na unless a CPF supplies it.
    QCOMPARE(dump(), (QStringList{
                         QStringLiteral("0000001|Ana Silva|52998224725|52998224725|0003|100|A"),
                         QStringLiteral("0000002|BRUNO COSTA|X120000002|-|0001|100|A"),
                         QStringLiteral("0000003|Carla Dias|X120000003|-|0002|000|0"),
                         QStringLiteral("0000008|Joana Prado|11144477735|11144477735|0000|000|0"),
                         QStringLiteral("0012345|Hugo O´Hara|X120012345|-|0000|000|0"),
                         QStringLiteral("7654321|Iris Mota|00000000191|00000000191|0000|000|0"),
                     }));
}

void TestRosterImport::sheetWithoutNumbersIsNumbered()
{
    fillRoster();
    SheetData sheet;
    sheet.rows = {{QStringLiteral("cpf"), QStringLiteral("nome")},
                  {QStringLiteral("11144477735"), QStringLiteral("Primeira")},
                  {QStringLiteral("00000000191"), QStringLiteral("Segunda")}};
    ImportOptions options;
    options.key = ImportKey::Cpf;
    options.cpfToNgi = false;
    auto result = preview(sheet, options);
    QVERIFY(result);
    QVERIFY(writeImport(*m_module, kTarget, result.value()));
    // With no na column the new rows are numbered after the largest existing one, 0000002, and
    // with cpfToNgi off their ngi is built from the prefix; mid(2) skips the two seeded students.
    QCOMPARE(dump().mid(2),
             (QStringList{QStringLiteral("0000003|Primeira|X120000003|11144477735|0000|000|0"),
                          QStringLiteral("0000004|Segunda|X120000004|00000000191|0000|000|0")}));
}

void TestRosterImport::failedWriteChangesNothing_data()
{
    // Each sabotage statement runs after the preview, so the write meets a table that no longer
    // matches it; stop makes the cancel callback answer yes.
    QTest::addColumn<QString>("sabotage");
    QTest::addColumn<bool>("stop");
    // After 300 inserts went in, the update is refused by the server.
    QTest::newRow("update refused") << QStringLiteral(
                                           "CREATE TRIGGER refuse BEFORE UPDATE ON cad_cadastro FOR EACH ROW "
                                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")
                                    << false;
    // The first batch fits, the second holds names too long for the column.
    QTest::newRow("column shrunk after the preview")
        << QStringLiteral("ALTER TABLE cad_cadastro MODIFY nome varchar(12)") << false;
    // dump selects fr and would return nothing after this, so the test checks only the row count
    // for this case.
    QTest::newRow("column dropped after the preview")
        << QStringLiteral("ALTER TABLE cad_cadastro DROP COLUMN fr") << false;
    QTest::newRow("stopped after the first batch") << QString() << true;
}

void TestRosterImport::failedWriteChangesNothing()
{
    QFETCH(QString, sabotage);
    QFETCH(bool, stop);
    fillRoster();
    SheetData sheet;
    sheet.rows = {{QStringLiteral("na"), QStringLiteral("nome"), QStringLiteral("fr")},
                  {QStringLiteral("0000001"), QStringLiteral("Ana Atualizada"), QStringLiteral("0005")}};
    // Four hundred new rows follow the one update; from i = 350 the names outgrow a 12-character
    // nome, e.g. 'Aluno Com Nome Longo 350' has 24 characters, while 'Aluno 349' has 9.
    for (int i = 0; i < 400; ++i)
        sheet.rows.append(
            {QString::number(100 + i),
             (i < 350 ? QStringLiteral("Aluno %1") : QStringLiteral("Aluno Com Nome Longo %1")).arg(i),
             QStringLiteral("0004")});
    auto result = preview(sheet);
    QVERIFY(result);
    QCOMPARE(result.value().count(Verdict::New), 400);
    const QStringList before = dump();
    if (!sabotage.isEmpty())
        QVERIFY(m_db.run(sabotage));
    int asked = 0;
    // When stop is set the cancel callback returns true on its first call; without stop,
    // short-circuiting leaves asked at 0 and the callback always returns false.
    auto written = writeImport(*m_module, kTarget, result.value(), {}, [&] { return stop && ++asked > 0; });
    QVERIFY(!written);
    // A count of 2 means none of the 400 inserts remained, whichever step failed.
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM ") + kTable).toInt(), 2);
    if (sabotage.contains(u"DROP"))
        return;
    // Ana's update must be undone too, so the whole table matches its state before the write.
    QCOMPARE(dump(), before);
}

void TestRosterImport::nextStudentNumber_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("next");
    QTest::newRow("empty roster") << QStringList{} << 7 << "0000002";
    // The next number is the largest na plus one, padded to the width, so 0000041 and 0000007 give
    // 0000042. An error comes back when the largest is already wider than the width or its
    // successor would be, as 9999 + 1 needs five digits.
    QTest::newRow("after the largest")
        << QStringList{QStringLiteral("0000041"), QStringLiteral("0000007")} << 7 << "0000042";
    QTest::newRow("four digits") << QStringList{QStringLiteral("0099")} << 4 << "0100";
    QTest::newRow("largest too long")
        << QStringList{QStringLiteral("12345678")} << 7 << "erro tamanho field NA";
    QTest::newRow("no room left") << QStringList{QStringLiteral("9999")} << 4 << "erro tamanho field NA";
}

void TestRosterImport::nextStudentNumber()
{
    QFETCH(QStringList, numbers);
    QFETCH(int, digits);
    QFETCH(QString, next);
    // Only na is filled; the rows exist just to set the largest number.
    for (const QString& na : numbers)
        QVERIFY(m_db.run(QStringLiteral("INSERT INTO %1 (na) VALUES ('%2')").arg(kTable, na)));
    // A target built here uses the row's width instead of kTarget's 7.
    auto result = roster::nextStudentNumber(*m_module, {kTable, digits, kClient});
    QCOMPARE(result ? result.value() : result.error(), next);
}

void TestRosterImport::pastedList()
{
    fillRoster();
    // Lines split on \n or \r\n, blank lines drop out and each line is trimmed and upper-cased. A
    // line is repeated when its name is already in the roster or earlier in the list; text after
    // ';' stays, and for Novo Aluno it becomes cpf and ngi.
    auto list = checkList(*m_module, kTable,
                          QStringLiteral("ana silva;123\r\n\r\n  Novo Aluno;111.444.777-35\ncarla d'ávila;\n"
                                         "NOVO ALUNO\nbia\n"));
    QVERIFY2(list, qPrintable(list.error()));
    QStringList lines;
    for (const ListLine& line : list.value().lines)
        lines << line.text + (line.repeated ? QStringLiteral(" r") : QStringLiteral(" n"));
    QCOMPARE(lines,
             (QStringList{QStringLiteral("ANA SILVA;123 r"), QStringLiteral("NOVO ALUNO;111.444.777-35 n"),
                          QStringLiteral("CARLA D´AVILA; n"), QStringLiteral("NOVO ALUNO r"),
                          QStringLiteral("BIA n")}));
    QCOMPARE(list.value().status(),
             (QStringList{QStringLiteral("3 novos cadastros"), QStringLiteral("2 repetidos")}));

    // A pasted list's curso is 'convite: ' followed by the date as yy-MM-dd.
    ListFields fields = defaultListFields(QDate(2026, 3, 9));
    QCOMPARE(fields.curso, QStringLiteral("convite: 26-03-09"));
    auto imported = importList(*m_module, kTarget, list.value(), fields, true);
    QVERIFY2(imported, qPrintable(imported.error()));
    // Only the three new lines are written, numbered from 0000003, with fr 9999, gr 999 and sl X
    // from the default fields; the repeated lines remain for leftAfterImport.
    QCOMPARE(imported.value(), 3);
    QCOMPARE(list.value().leftAfterImport(),
             (QStringList{QStringLiteral("ANA SILVA;123"), QStringLiteral("NOVO ALUNO")}));
    QCOMPARE(dump().mid(2),
             (QStringList{QStringLiteral("0000003|NOVO ALUNO|11144477735|11144477735|9999|999|X"),
                          QStringLiteral("0000004|CARLA D´AVILA|X120000004|-|9999|999|X"),
                          QStringLiteral("0000005|BIA|X120000005|-|9999|999|X")}));
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM %1 WHERE curso='convite: 26-03-09'").arg(kTable))
                 .toInt(),
             3);

    // Both names are now in the roster, so the list has nothing new to add.
    auto again = checkList(*m_module, kTable, QStringLiteral("Bia\nnovo aluno;1"));
    QVERIFY(again);
    QCOMPARE(again.value().status(), QStringList{QStringLiteral("não há atualizações")});
}

void TestRosterImport::pastedListRefusals()
{
    // A paste holding only blank or whitespace lines is refused.
    QCOMPARE(checkList(*m_module, kTable, QStringLiteral("\n \n")).error(),
             QStringLiteral("user copiar colar"));
    // The limit is 1000 lines: 1001 is refused and exactly 1000 is accepted.
    QCOMPARE(checkList(*m_module, kTable, QStringList(1001, QStringLiteral("x")).join(u'\n')).error(),
             QStringLiteral("execede 1000 linhas"));
    QVERIFY(checkList(*m_module, kTable, QStringList(1000, QStringLiteral("x")).join(u'\n')));

    auto list = checkList(*m_module, kTable, QStringLiteral("Novo Aluno"));
    QVERIFY(list);
    // Fields are given as fr, gr, sl and curso, and each case breaks one rule: fr needs 4
    // characters, gr 3, sl 1, and curso at most 30.
    const QList<std::pair<ListFields, QString>> refused{
        {{QStringLiteral("999"), QStringLiteral("999"), QStringLiteral("X"), {}},
         QStringLiteral("defina valor FR 4 chr")},
        {{QStringLiteral("9999"), QStringLiteral("99"), QStringLiteral("X"), {}},
         QStringLiteral("defina valor GR 3 chr")},
        {{QStringLiteral("9999"), QStringLiteral("999"), QStringLiteral("XY"), {}},
         QStringLiteral("defina valor SL 1 chr")},
        {{QStringLiteral("9999"), QStringLiteral("999"), QStringLiteral("X"), QString(31, u'c')},
         QStringLiteral("defina valor CURSO max 30 chr")}};
    for (const auto& [fields, message] : refused)
        QCOMPARE(importList(*m_module, kTarget, list.value(), fields, true).error(), message);
    // One 51-character name refuses the whole list; the empty dump below shows 'Curto' was not
    // written either.
    auto tooLong = checkList(*m_module, kTable, QStringLiteral("Curto\n") + QString(51, u'n'));
    QVERIFY(tooLong);
    QVERIFY(importList(*m_module, kTarget, tooLong.value(), defaultListFields(QDate(2026, 1, 1)), true)
                .error()
                .startsWith(QStringLiteral("nome maior que 50 caracteres")));
    QCOMPARE(dump(), QStringList{});
}

void TestRosterImport::guestsAreAdded()
{
    // Guests are numbered after the largest na, 0001233, giving 0001234 and 0001235.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO %1 (na) VALUES ('0001233')").arg(kTable)));
    auto added = addGuests(*m_module, kTarget, 2);
    QVERIFY2(added, qPrintable(added.error()));
    QCOMPARE(added.value(), 2);
    // concat_ws joins the stored fields: guests get fr 9000, gr 999, sl X, turma 999X and curso
    // 'convite', and ngi is the prefix plus na.
    QCOMPARE(
        m_db.value(
                QStringLiteral(
                    "SELECT concat_ws('|', nome, ngi, fr, gr, sl, turma, curso) FROM %1 WHERE na='0001234'")
                    .arg(kTable))
            .toString(),
        QStringLiteral("4321000 Convidado|X120001234|9000|999|X|999X|convite"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT nome FROM %1 WHERE na='0001235'").arg(kTable)).toString(),
             QStringLiteral("5321000 Convidado"));
    auto range = numberRange(*m_module, kTable);
    // numberRange reports the smallest and largest na in the table in one line.
    QCOMPARE(range ? range.value() : range.error(), QStringLiteral("mim:0001233    max:0001235"));
}

void TestRosterImport::largeImport()
{
    SheetData sheet;
    sheet.rows = {{QStringLiteral("na"), QStringLiteral("nome"), QStringLiteral("turma")}};
    // Two thousand new rows with na 11 to 2010, all in turma T1.
    for (int i = 1; i <= 2000; ++i)
        sheet.rows.append({QString::number(i + 10), QStringLiteral("Aluno %1").arg(i), QStringLiteral("T1")});
    auto result = preview(sheet);
    QVERIFY(result);
    QCOMPARE(result.value().count(Verdict::New), 2000);
    int last = 0;
    auto written = writeImport(*m_module, kTarget, result.value(), [&](int done, int) { last = done; });
    QVERIFY2(written, qPrintable(written.error()));
    // Progress must reach the full 2000, and the SQL count checks that every row got turma T1 and
    // an ngi built as X12 plus na.
    QCOMPARE(last, 2000);
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM %1 WHERE turma='T1' AND ngi=concat('X12', na)")
                            .arg(kTable))
                 .toInt(),
             2000);
}

// Builds a main with a non-GUI application object that runs every test slot of TestRosterImport.
QTEST_GUILESS_MAIN(TestRosterImport)
#include "tst_rosterimport.moc"
