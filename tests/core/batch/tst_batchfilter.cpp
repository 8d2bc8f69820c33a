/*
 * Tests the batch filter parser and the na-range and count-statement builders. parseBatchFilter
 * turns a typed filter into SQL with ? placeholders plus the values to bind, checked against the
 * batch's columns. Accepted rows fix the exact SQL and bindings; refused rows fix the exact
 * message, whose positions count characters from 1. naRange pads both ends to the na digit count
 * so that text comparison orders them as numbers, and countStatement builds a count over a
 * project's batch table.
 */
#include "core/batch/filter/BatchCondition.h"
#include "core/batch/filter/BatchFilter.h"
#include "core/batch/filter/NaRange.h"

#include <QTest>

using namespace corvela;
using namespace corvela::batch;

namespace {

// The columns of a one-sheet batch table, with the sheet's mixed-case names as they are stored.
const QStringList kColumns = {"id", "pg", "tipo", "tc",  "na",  "ngi",       "numero", "fr",
                              "gr", "sl", "x",    "cad", "nfi", "Prova01_A", "chkA",   "chk"};

// One comparison wrapped in depth pairs of parentheses, e.g. nested(2) is ((na='1')); depth 32 is
// accepted and 33 refused.
QString nested(int depth)
{
    return QString(depth, u'(') + QStringLiteral("na='1'") + QString(depth, u')');
}

} // namespace

class TestBatchFilter : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void naRanges_data();
    void naRanges();
    void naRangeRefused_data();
    void naRangeRefused();
    void countStatements();
};

void TestBatchFilter::accepted_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");

    // Column names match in any case; keywords and operators come out lower case, separated by
    // single spaces.
    QTest::newRow("unit and grade") << "FR='1000'  and  GR='12'"
                                    << "fr = ? and gr = ?" << QStringList{"1000", "12"};
    QTest::newRow("number range") << "NA>='1000'  and  NA<='1200'"
                                  << "na >= ? and na <= ?" << QStringList{"1000", "1200"};
    QTest::newRow("or, spaces around =") << "fr='0001' or GR = '12'"
                                         << "fr = ? or gr = ?" << QStringList{"0001", "12"};
    QTest::newRow("<>") << "na<>'1'"
                        << "na <> ?" << QStringList{"1"};
    // != is written as <> in the SQL.
    QTest::newRow("!= becomes <>") << "na!='1'"
                                   << "na <> ?" << QStringList{"1"};
    QTest::newRow("<") << "na<'1'"
                       << "na < ?" << QStringList{"1"};
    QTest::newRow(">") << "na>'1'"
                       << "na > ?" << QStringList{"1"};
    QTest::newRow("keywords in any case") << "fr='1' AND gr='2' Or sl='A'"
                                          << "fr = ? and gr = ? or sl = ?" << QStringList{"1", "2", "A"};
    // The SQL uses the column's stored case, Prova01_A, whatever case was typed.
    QTest::newRow("real name of the sheet column") << "prova01_a='ABC'"
                                                   << "Prova01_A = ?" << QStringList{"ABC"};
    QTest::newRow("real name of a check column") << "CHKA='0'"
                                                 << "chkA = ?" << QStringList{"0"};
    // A doubled quote inside a value becomes one quote in the bound value.
    QTest::newRow("doubled quote") << "sl='O''Neil'"
                                   << "sl = ?" << QStringList{"O'Neil"};
    QTest::newRow("empty value") << "sl=''"
                                 << "sl = ?" << QStringList{""};
    // The inner quotes are doubled, so everything up to the last quote is one value, and it
    // reaches SQL only as a binding.
    QTest::newRow("injection stays a value") << "na='1'' or ''1''=''1'"
                                             << "na = ?" << QStringList{"1' or '1'='1"};
    // Characters that would start a comment or a second statement are plain text inside quotes.
    QTest::newRow("comment and separator inside a value") << "x='-- ;`#'"
                                                          << "x = ?" << QStringList{"-- ;`#"};
    QTest::newRow("accented value") << "sl='ç'"
                                    << "sl = ?" << QStringList{"ç"};
    // The closing quote ends the value, so and may follow with no blank.
    QTest::newRow("no blanks before and") << "na>='1'and na<='2'"
                                          << "na >= ? and na <= ?" << QStringList{"1", "2"};
    // Tab, CR and LF count as blanks, both between tokens and at the ends.
    QTest::newRow("tabs and new lines") << "\tfr='1'\nor\r\ngr='2' "
                                        << "fr = ? or gr = ?" << QStringList{"1", "2"};
    QTest::newRow("parentheses") << "(fr='1' or fr='2') and gr='3'"
                                 << "(fr = ? or fr = ?) and gr = ?" << QStringList{"1", "2", "3"};
    QTest::newRow("nested parentheses") << "((na='1'))"
                                        << "((na = ?))" << QStringList{"1"};
    // 32 levels is the deepest nesting accepted.
    QTest::newRow("deepest nesting") << nested(32) << QString(32, u'(') + "na = ?" + QString(32, u')')
                                     << QStringList{"1"};
}

void TestBatchFilter::accepted()
{
    QFETCH(QString, filter);
    QFETCH(QString, sql);
    QFETCH(QStringList, values);

    const auto condition = parseBatchFilter(filter, kColumns);
    QVERIFY2(condition.ok(), qPrintable(condition.error()));
    QCOMPARE(condition.value().sql, sql);
    QVariantList bindings;
    // Each expected value is bound as text, in the order of its placeholder.
    for (const QString& value : values)
        bindings.append(value);
    QCOMPARE(condition.value().bindings, bindings);
}

void TestBatchFilter::refused_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message");

    // An empty filter and a filter of blanks give the same message.
    QTest::newRow("empty") << ""
                           << "filtro erro: filtro vazio";
    QTest::newRow("blanks") << "   "
                            << "filtro erro: filtro vazio";
    QTest::newRow("unknown column") << "zz='1'"
                                    << "filtro erro: coluna desconhecida \"zz\" na posição 1";
    // 1=1 is refused because the left side of every comparison must be a known column; position 11
    // is the 1 after "or ".
    QTest::newRow("always true") << "na='1' or 1=1"
                                 << "filtro erro: coluna desconhecida \"1\" na posição 11";
    // The ; is at position 7, since na='1' takes positions 1 to 6.
    QTest::newRow("second statement") << "na='1'; drop table x"
                                      << "filtro erro: caractere inesperado \";\" na posição 7";
    // A comment cannot start: the first - is refused at once.
    QTest::newRow("line comment") << "na='1' -- x"
                                  << "filtro erro: caractere inesperado \"-\" na posição 8";
    QTest::newRow("block comment") << "na='1' or/**/na='2'"
                                   << "filtro erro: caractere inesperado \"/\" na posição 10";
    QTest::newRow("backticks") << "`na`='1'"
                               << "filtro erro: caractere inesperado \"`\" na posição 1";
    // Only single quotes mark values; a double quote is an unexpected character.
    QTest::newRow("double quotes") << "na=\"1\""
                                   << "filtro erro: caractere inesperado \"\"\" na posição 4";
    QTest::newRow("concatenation") << "na='1' || 1"
                                   << "filtro erro: caractere inesperado \"|\" na posição 8";
    // A ! only begins !=; alone it is refused.
    QTest::newRow("lone !") << "na!'1'"
                            << "filtro erro: caractere inesperado \"!\" na posição 3";
    // Only a column may begin a comparison, so a quoted value on the left is refused at its
    // opening quote.
    QTest::newRow("value compared with value")
        << "na='1' or 'a'='a'"
        << "filtro erro: esperava nome de coluna na posição 11, encontrou o valor 'a'";
    // The position given is that of the opening quote.
    QTest::newRow("unterminated quote") << "na='12"
                                        << "filtro erro: aspa sem fechar a partir da posição 4";
    // The final '' reads as an escaped quote, so the value never closes.
    QTest::newRow("doubled quote at the end") << "na='1''"
                                              << "filtro erro: aspa sem fechar a partir da posição 4";
    QTest::newRow("missing operator")
        << "na '1'"
        << "filtro erro: esperava operador de comparação após \"na\" na posição 4, encontrou o valor '1'";
    QTest::newRow("column alone")
        << "na"
        << "filtro erro: esperava operador de comparação após \"na\" na posição 3, encontrou o fim do filtro";
    // Only =, <>, !=, <, >, <= and >= compare; a word such as like is refused.
    QTest::newRow("like is not a comparison")
        << "na like '1%'"
        << "filtro erro: esperava operador de comparação após \"na\" na posição 4, encontrou \"like\"";
    QTest::newRow("missing value")
        << "na="
        << "filtro erro: esperava valor entre aspas na posição 4, encontrou o fim do filtro";
    // The second = stands where the value's opening quote should be.
    QTest::newRow("==") << "na==''"
                        << "filtro erro: esperava valor entre aspas na posição 4, encontrou \"=\"";
    // Values must be quoted, numbers included, and the message shows how to write them.
    QTest::newRow("bare number") << "na=1000"
                                 << "filtro erro: valor sem aspas \"1000\" na posição 4; escreva '1000'";
    // A column name on the right is read as an unquoted value, so two columns cannot be compared
    // with each other.
    QTest::newRow("column as value") << "na=ngi"
                                     << "filtro erro: valor sem aspas \"ngi\" na posição 4; escreva 'ngi'";
    // An and or an or needs a comparison after it; the end of the filter is reported one past its
    // last character, here 11.
    QTest::newRow("dangling and")
        << "na='1' and"
        << "filtro erro: esperava nome de coluna na posição 11, encontrou o fim do filtro";
    QTest::newRow("dangling or")
        << "na='1' OR "
        << "filtro erro: esperava nome de coluna na posição 11, encontrou o fim do filtro";
    QTest::newRow("leading or") << "or na='1'"
                                << "filtro erro: esperava nome de coluna na posição 1, encontrou \"or\"";
    QTest::newRow("and or") << "na='1' and or gr='2'"
                            << "filtro erro: esperava nome de coluna na posição 12, encontrou \"or\"";
    // Two comparisons need and or or between them; position 8 is the g of the second.
    QTest::newRow("missing and") << "na='1' gr='2'"
                                 << "filtro erro: esperava \"and\" ou \"or\" na posição 8, encontrou \"gr\"";
    // An unclosed parenthesis is reported at its own position, 12.
    QTest::newRow("unclosed parenthesis") << "fr='1' and (na='1'"
                                          << "filtro erro: parêntese da posição 12 sem fechar";
    QTest::newRow("unopened parenthesis") << "na='1')"
                                          << "filtro erro: parêntese \")\" sem abrir na posição 7";
    // Inside parentheses a ) is also allowed where and or or is expected, and the message lists
    // it.
    QTest::newRow("missing and inside parentheses")
        << "(na='1' gr='2')"
        << "filtro erro: esperava \"and\", \"or\" ou \")\" na posição 9, encontrou \"gr\"";
    // Empty parentheses are refused at the ), where a column should start.
    QTest::newRow("empty parentheses")
        << "()"
        << "filtro erro: esperava nome de coluna na posição 2, encontrou \")\"";
    // The 33rd opening parenthesis is refused at its own position.
    QTest::newRow("too deep") << nested(33) << "filtro erro: parênteses demais na posição 33";
}

void TestBatchFilter::refused()
{
    QFETCH(QString, filter);
    QFETCH(QString, message);

    const auto condition = parseBatchFilter(filter, kColumns);
    QVERIFY(!condition.ok());
    QCOMPARE(condition.error(), message);
}

void TestBatchFilter::naRanges_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");

    // Both ends are padded with leading zeros to the given digit count.
    QTest::newRow("seven-digit roster") << "1000"
                                        << "1200" << 7 << "0001000"
                                        << "0001200";
    // Blanks around a number are dropped before padding.
    QTest::newRow("one card, blanks around") << " 5 "
                                             << "5" << 3 << "005"
                                             << "005";
    // As text "9" > "10": padding is what makes this a valid range.
    QTest::newRow("ends of different length") << "9"
                                              << "10" << 2 << "09"
                                              << "10";
    QTest::newRow("already padded") << "0001"
                                    << "9999" << 4 << "0001"
                                    << "9999";
    // Ten digits is the widest count accepted; eleven is refused below.
    QTest::newRow("widest na") << "1"
                               << "9999999999" << 10 << "0000000001"
                               << "9999999999";
}

void TestBatchFilter::naRanges()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, digits);
    QFETCH(QString, low);
    QFETCH(QString, high);

    const auto condition = naRange(from, to, digits);
    QVERIFY2(condition.ok(), qPrintable(condition.error()));
    // The SQL keeps the same shape for every row here; only the padded values differ.
    QCOMPARE(condition.value().sql, QStringLiteral("na >= ? and na <= ?"));
    QCOMPARE(condition.value().bindings, (QVariantList{low, high}));
}

void TestBatchFilter::naRangeRefused_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("message");

    // An empty end is not a number.
    QTest::newRow("empty start") << ""
                                 << "5" << 3 << "filtro erro: na \"\" não é um número";
    QTest::newRow("letter") << "1"
                            << "1a" << 3 << "filtro erro: na \"1a\" não é um número";
    // Only digits count, so a minus sign is refused.
    QTest::newRow("negative") << "-1"
                              << "5" << 3 << "filtro erro: na \"-1\" não é um número";
    // A quote inside an na fails the digit check, so it never reaches a binding.
    QTest::newRow("quote") << "1' or '1"
                           << "5" << 3 << "filtro erro: na \"1' or '1\" não é um número";
    // Length is checked before padding: five digits do not fit four.
    QTest::newRow("too long") << "12345"
                              << "1" << 4 << "filtro erro: na \"12345\" tem mais de 4 dígitos";
    // Ends are compared after padding, and the message shows the padded values 0010 and 0009.
    QTest::newRow("reversed") << "10"
                              << "9" << 4 << "filtro erro: na inicial 0010 maior que na final 0009";
    // A digit count of 0 or 11 is refused, while 10 is accepted above.
    QTest::newRow("no digit count") << "1"
                                    << "2" << 0 << "filtro erro: número de dígitos do na inválido: 0";
    QTest::newRow("wider than the column")
        << "1"
        << "2" << 11 << "filtro erro: número de dígitos do na inválido: 11";
}

void TestBatchFilter::naRangeRefused()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, digits);
    QFETCH(QString, message);

    const auto condition = naRange(from, to, digits);
    QVERIFY(!condition.ok());
    QCOMPARE(condition.error(), message);
}

void TestBatchFilter::countStatements()
{
    // A condition shaped as naRange builds it; the count statement passes its bindings on
    // unchanged.
    const BatchCondition range{QStringLiteral("na >= ? and na <= ?"),
                               {QStringLiteral("0001000"), QStringLiteral("0001200")}};
    // The table is the project name with _lote appended, and the condition follows where.
    const auto count = countStatement(QStringLiteral("Prova01_57"), range);
    QVERIFY2(count.ok(), qPrintable(count.error()));
    QCOMPARE(count.value().sql,
             QStringLiteral("select count(*) as qta from Prova01_57_lote where na >= ? and na <= ?"));
    QCOMPARE(count.value().bindings, range.bindings);

    // A project name containing ; is refused before any SQL is built, so no second statement can
    // ride on the table name.
    const auto refused = countStatement(QStringLiteral("P_1;drop"), range);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.error(), QStringLiteral("projeto inválido: P_1;drop"));
}

// No Qt application object is needed; only parsing and string building are tested.
QTEST_APPLESS_MAIN(TestBatchFilter)
#include "tst_batchfilter.moc"
