/*
 * Checks how report Expression fills bracketed placeholders in text, and how isTrue turns that
 * text into a visibility flag. Each test builds an Expression from a map of source names to
 * in-memory tables plus a callback that answers plain variable names, and the data functions list
 * inputs with expected outputs case by case. Placeholders take the form [VAR], [SOURCE.field] or
 * [SOURCE.field#row], with numbered rows counted from 1. setCurrentRow changes which row an
 * unnumbered field reads.
 */
#include "core/memtable/MemTable.h"
#include "core/report/Expression.h"

#include <QTest>

using namespace corvela;
using namespace corvela::report;

namespace {

// Three rows shaped so each case hits a branch: row 2 has a null ptos, and row 3 stores an integer
// in the float column, so row numbers 0 and 4 fall outside the data.
MemTable students()
{
    MemTable t({{QStringLiteral("na"), FieldType::Text, 7},
                {QStringLiteral("nome"), FieldType::Text, 40},
                {QStringLiteral("ptos"), FieldType::Float}});
    t.appendRow({QStringLiteral("0000001"), QStringLiteral("Ana"), 7.5});
    t.appendRow({QStringLiteral("0000002"), QStringLiteral("Bruno"), QVariant()});
    t.appendRow({QStringLiteral("0000003"), QStringLiteral("Carla"), 10});
    return t;
}

// Answers only three variable names; any other name gets an empty string, which the
// unknown-variable and empty-value cases rely on.
QString variable(const QString& name)
{
    if (name == QLatin1String("TIPO"))
        return QStringLiteral("Prova01");
    if (name == QLatin1String("ZERO"))
        return QStringLiteral("0");
    if (name == QLatin1String("FALSO"))
        return QStringLiteral("False");
    return {};
}

} // namespace

class TestReportExpression : public QObject
{
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void visibility_data();
    void visibility();
    void variablesAreAskedAtEveryEvaluation();
    void currentRowMoves();
};

void TestReportExpression::evaluates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain text") << QStringLiteral("Folha de respostas")
                                << QStringLiteral("Folha de respostas");
    QTest::newRow("variable in text")
        << QStringLiteral("Prova: [TIPO]!") << QStringLiteral("Prova: Prova01!");
    // An unknown variable collapses to nothing, so only the surrounding characters survive:
    // <[NADA]> gives <>.
    QTest::newRow("unknown variable") << QStringLiteral("<[NADA]>") << QStringLiteral("<>");
    QTest::newRow("field of the first row") << QStringLiteral("[XCADA.nome]") << QStringLiteral("Ana");
    QTest::newRow("source name ignores case") << QStringLiteral("[xcada.NOME]") << QStringLiteral("Ana");
    QTest::newRow("row by number") << QStringLiteral("[XCADA.nome#3]") << QStringLiteral("Carla");
    // Row 4 is one past the three rows; like row 0 and a non-numeric row it yields an empty string
    // rather than leaving the brackets in place.
    QTest::newRow("row beyond the last") << QStringLiteral("a[XCADA.nome#4]b") << QStringLiteral("ab");
    QTest::newRow("row zero") << QStringLiteral("[XCADA.nome#0]") << QString();
    QTest::newRow("row not a number") << QStringLiteral("[XCADA.nome#x]") << QString();
    // The null QVariant in row 2 prints as an empty string, not as 0.
    QTest::newRow("null value") << QStringLiteral("[XCADA.ptos#2]") << QString();
    QTest::newRow("number") << QStringLiteral("[XCADA.ptos]") << QStringLiteral("7.5");
    QTest::newRow("unknown field") << QStringLiteral("[XCADA.idade]") << QString();
    QTest::newRow("several") << QStringLiteral("[XCADA.na] - [XCADA.nome#2] ([TIPO])")
                             << QStringLiteral("0000001 - Bruno (Prova01)");
    // Text after an unmatched opening bracket is kept verbatim while the earlier placeholder is
    // still replaced.
    QTest::newRow("unclosed bracket")
        << QStringLiteral("[TIPO] [aberto") << QStringLiteral("Prova01 [aberto");
    // PAGE and PAGES are not resolved here; they become the kPageNumber and kPageCount markers,
    // left for the page to fill in.
    QTest::newRow("page number left for the page")
        << QStringLiteral("[PAGE]/[PAGES]")
        << QString(Expression::kPageNumber) + QLatin1Char('/') + Expression::kPageCount;
}

void TestReportExpression::evaluates()
{
    QFETCH(QString, expression);
    QFETCH(QString, value);
    const MemTable table = students();
    // The map holds a pointer to the local table, which outlives the Expression because both end
    // with this function.
    const Expression e({{QStringLiteral("XCADA"), &table}}, variable);
    QCOMPARE(e.evaluate(expression), value);
}

void TestReportExpression::visibility_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("visible");
    // An empty expression counts as visible; a non-empty one is hidden when its value is empty, 0
    // or false in any letter case. The last row shows the whole value is tested: x0 stays visible.
    QTest::newRow("no expression") << QString() << true;
    QTest::newRow("text") << QStringLiteral("[TIPO]") << true;
    QTest::newRow("empty value") << QStringLiteral("[NADA]") << false;
    QTest::newRow("zero") << QStringLiteral("[ZERO]") << false;
    QTest::newRow("false in any case") << QStringLiteral("[FALSO]") << false;
    QTest::newRow("row that does not exist") << QStringLiteral("[XCADA.nome#9]") << false;
    QTest::newRow("null field") << QStringLiteral("[XCADA.ptos#2]") << false;
    QTest::newRow("zero with text") << QStringLiteral("x[ZERO]") << true;
}

void TestReportExpression::visibility()
{
    QFETCH(QString, expression);
    QFETCH(bool, visible);
    const MemTable table = students();
    const Expression e({{QStringLiteral("XCADA"), &table}}, variable);
    QCOMPARE(e.isTrue(expression), visible);
}

// Each placeholder calls the callback again with no caching: two placeholders in one call give 0
// then 1, a later call continues at 2, and three requests are recorded.
void TestReportExpression::variablesAreAskedAtEveryEvaluation()
{
    QStringList asked;
    int next = 0;
    const Expression e({}, [&](const QString& name) {
        asked.append(name);
        return QString::number(next++);
    });
    QCOMPARE(e.evaluate(QStringLiteral("[MARCA][MARCA]")), QStringLiteral("01"));
    QCOMPARE(e.evaluate(QStringLiteral("[MARCA]")), QStringLiteral("2"));
    QCOMPARE(asked, QStringList(3, QStringLiteral("MARCA")));
}

void TestReportExpression::currentRowMoves()
{
    const MemTable table = students();
    // No variable callback is passed; this test reads only table fields.
    Expression e({{QStringLiteral("XCADA"), &table}}, {});
    // The source name matches without regard to case, and the current row is a 0-based index, so 1
    // selects Bruno while [XCADA.nome#1] still reads Ana by its 1-based number.
    e.setCurrentRow(QStringLiteral("xcada"), 1);
    QCOMPARE(e.evaluate(QStringLiteral("[XCADA.nome] [XCADA.nome#1]")), QStringLiteral("Bruno Ana"));
    // Index 3 is past the last of the three rows, so an unnumbered field then reads as empty.
    e.setCurrentRow(QStringLiteral("XCADA"), 3);
    QCOMPARE(e.evaluate(QStringLiteral("[XCADA.nome]")), QString());
}

QTEST_GUILESS_MAIN(TestReportExpression)
#include "tst_reportexpression.moc"
