/*
 * Tests the banded report preparer by building JSON layouts from small string helpers, parsing
 * them with parseLayout and running prepareReport over in-memory text tables, then reading back
 * the prepared pages' draw commands. Most checks take the text commands in drawing order and
 * compare their strings and positions, in millimetres, against values worked out from A4 or A6
 * page sizes and the 10 mm margins every layout here uses. The cases cover master rows flowing
 * over pages, groups, details, child and hidden bands, multi-column cards, cross tables, marks
 * filled through a callback, stretching bands, forced page breaks, appending reports, progress and
 * stopping, and errors for missing sources or fields.
 */
#include "core/memtable/MemTable.h"
#include "core/report/LayoutJson.h"
#include "core/report/ReportPreparer.h"

#include <QTest>

using namespace corvela;
using namespace corvela::report;

namespace {

// A text object at the band's top-left corner.
QByteArray text(const QByteArray& expression)
{
    // The expression goes between the JSON quotes unescaped, so it must hold no quote or
    // backslash; bracketed names such as [alunos.nome] are left for the preparer to resolve.
    return R"({"type": "text", "rect": [0, 0, 100, 5], "text": ")" + expression + R"("})";
}

// head is the band's own JSON members without braces, such as "type": "summary"; each band carries
// exactly one text object, so every printing of it adds one text command.
QByteArray band(const QByteArray& head, double height, const QByteArray& expression)
{
    return "{" + head + R"(, "height": )" + QByteArray::number(height) + R"(, "objects": [)" +
           text(expression) + "]}";
}

// With 10 mm margins on all sides, an A4 page (210 by 297 mm) prints from 10 to 200 mm across and
// 10 to 287 mm down, and an A6 page (105 by 148 mm) gives 85 by 128 mm; callbacks default to empty
// and no stop flag is passed.
Result<PreparedReport> prepare(const QByteArray& bands, const DataSources& sources,
                               const ReportCallbacks& callbacks = {}, const QByteArray& page = "A4",
                               const std::atomic<bool>* stop = nullptr)
{
    const auto layout = parseLayout(R"({"page": {"size": ")" + page +
                                    R"(", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
                                       "bands": [)" +
                                    bands + "]}");
    // A layout that fails to parse comes back as a failed Result with the parser's message, so
    // callers read parse and preparation errors through the same error().
    if (!layout)
        return Result<PreparedReport>::failure(layout.error());
    return prepareReport(layout.value(), sources, callbacks, stop);
}

// The pointers point into page.commands and stay valid only while that page and its report live;
// the order is the page's drawing order, which the tests read as layout order.
QList<const DrawCommand*> textsOf(const PreparedPage& page)
{
    QList<const DrawCommand*> out;
    for (const DrawCommand& c : page.commands) {
        if (c.kind == DrawCommand::Kind::Text)
            out.append(&c);
    }
    return out;
}

QStringList words(const PreparedPage& page)
{
    QStringList out;
    for (const DrawCommand* c : textsOf(page))
        out.append(c->text);
    return out;
}

QStringList allWords(const PreparedReport& report)
{
    QStringList out;
    for (const PreparedPage& page : report.pages())
        out += words(page);
    return out;
}

// Every field is declared Text with the same 20, so values such as "1" and "0" stay strings; each
// row lists its values in field order.
MemTable table(const QStringList& fields, const QList<QStringList>& rows)
{
    QList<FieldDef> defs;
    for (const QString& f : fields)
        defs.append({f, FieldType::Text, 20});
    MemTable t(defs);
    for (const QStringList& r : rows)
        t.appendRow(QVariantList(r.begin(), r.end()));
    return t;
}

// One "nome" field holding r1 to rN, empty for a count of 0; the 'r' prefix lets
// masterRowsFlowOverPages tell row texts from "topo", "titulo", "fim" and the page footer, none of
// which start with 'r'.
MemTable numbered(int count)
{
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("r%1").arg(i)});
    return table({QStringLiteral("nome")}, rows);
}

} // namespace

class TestReportBanding : public QObject
{
    Q_OBJECT

private slots:
    void masterRowsFlowOverPages_data();
    void masterRowsFlowOverPages();
    void groupsOpenAndCloseOnChange();
    void detailsChildrenAndHiddenBands();
    void cardsFourToAPage();
    void crossTabCells();
    void crossTabRepeatsHeaders();
    void crossTabWrapsWideColumns();
    void marksFillTheGivenIndex_data();
    void marksFillTheGivenIndex();
    void marksAskForEveryRow();
    void stretchedBandPushesTheNextDown();
    void startNewPage();
    void appendingGathersReports();
    void progressAndStop();
    void missingSourceOrField_data();
    void missingSourceOrField();
};

void TestReportBanding::masterRowsFlowOverPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::addColumn<int>("summaryPage");
    // Body of an A4 page with 10 mm margins, a 20 mm header and a 15 mm footer: 30 to 272 mm, the
    // 12 mm title leaving 230 mm on the first page. Rows are 10 mm: 23 on the first page, 24 after.
    QTest::newRow("25 rows") << 25 << QList<int>{23, 2} << 2;
    // 23 rows end exactly at 42 + 230 = 272 mm, so the 30 mm summary cannot follow and a second
    // page holds only header, summary and footer.
    QTest::newRow("23 rows leave no room for the summary") << 23 << QList<int>{23, 0} << 2;
    // 23 + 24 = 47 rows fill two pages; the 48th opens the third, where the summary follows it.
    QTest::newRow("48 rows") << 48 << QList<int>{23, 24, 1} << 3;
    // With an empty source no row prints, and the title and summary share the single page.
    QTest::newRow("no rows") << 0 << QList<int>{0} << 1;
}

void TestReportBanding::masterRowsFlowOverPages()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    QFETCH(int, summaryPage);
    const MemTable students = numbered(rows);
    // The footer is listed before the summary yet ends every page, and the summary follows the
    // last row, so placement comes from each band's type rather than its place in the list.
    const auto report = prepare(band(R"("type": "pageHeader")", 20, "topo") + "," +
                                    band(R"("type": "reportTitle")", 12, "titulo") + "," +
                                    band(R"("type": "masterData", "source": "alunos")", 10, "[alunos.nome]") +
                                    "," + band(R"("type": "pageFooter")", 15, "[PAGE]/[PAGES]") + "," +
                                    band(R"("type": "summary")", 30, "fim"),
                                {{QStringLiteral("alunos"), &students}});
    QVERIFY2(report.ok(), qPrintable(report.error()));
    const PreparedReport& r = report.value();
    // One page per entry of rowsPerPage, including a trailing page without rows.
    QCOMPARE(r.pageCount(), rowsPerPage.size());
    int row = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QList<const DrawCommand*> texts = textsOf(r.page(p));
        QCOMPARE(r.page(p).size, QSizeF(210, 297));
        // The header is the first text and the footer the last on every page, so rows, title and
        // summary always fall between them.
        QCOMPARE(texts.first()->text, QStringLiteral("topo"));
        QCOMPARE(texts.first()->rect.topLeft(), QPointF(10, 10));
        QCOMPARE(texts.last()->text, QStringLiteral("%1/%2").arg(p + 1).arg(r.pageCount()));
        // 297 mm less the 10 mm bottom margin and the 15 mm footer gives 272.
        QCOMPARE(texts.last()->rect.top(), 272.0);
        // Rows start below the header at 10 + 20 = 30 mm, and on the first page also below the 12
        // mm title, at 42.
        double y = p == 0 ? 42 : 30;
        int here = 0;
        for (const DrawCommand* c : texts) {
            if (!c->text.startsWith(QLatin1Char('r')))
                continue;
            ++row;
            ++here;
            QCOMPARE(c->text, QStringLiteral("r%1").arg(row));
            QCOMPARE(c->rect.top(), y);
            y += 10;
        }
        QCOMPARE(here, rowsPerPage[p]);
        QCOMPARE(words(r.page(p)).contains(QStringLiteral("titulo")), p == 0);
        QCOMPARE(words(r.page(p)).contains(QStringLiteral("fim")), p == summaryPage - 1);
    }
    // Every row printed exactly once and in order across all pages.
    QCOMPARE(row, rows);
}

void TestReportBanding::groupsOpenAndCloseOnChange()
{
    // Class A spans rooms 1 and 2 and room 2 spans classes A and B, so the inner group must break
    // when only the outer one changes.
    const MemTable students = table({QStringLiteral("nome"), QStringLiteral("turma"), QStringLiteral("sala")},
                                    {{QStringLiteral("r1"), QStringLiteral("A"), QStringLiteral("1")},
                                     {QStringLiteral("r2"), QStringLiteral("A"), QStringLiteral("1")},
                                     {QStringLiteral("r3"), QStringLiteral("A"), QStringLiteral("2")},
                                     {QStringLiteral("r4"), QStringLiteral("B"), QStringLiteral("2")},
                                     {QStringLiteral("r5"), QStringLiteral("B"), QStringLiteral("2")}});
    // Class group t prints its header before and its footer after room group s, so here t is the
    // outer group.
    const auto report = prepare(
        band(R"("type": "masterData", "name": "m", "source": "alunos")", 5, "[alunos.nome]") + "," +
            band(R"("type": "groupHeader", "name": "t", "master": "m", "condition": "[alunos.turma]")", 5,
                 "G:[alunos.turma]") +
            "," +
            band(R"("type": "groupHeader", "name": "s", "master": "m", "condition": "[alunos.sala]")", 5,
                 "H:[alunos.sala]") +
            "," + band(R"("type": "groupFooter", "group": "t")", 5, "F:[alunos.turma] [alunos.nome]") + "," +
            band(R"("type": "groupFooter", "group": "s")", 5, "E:[alunos.sala]"),
        {{QStringLiteral("alunos"), &students}});
    QVERIFY2(report.ok(), qPrintable(report.error()));
    // The class changing from A to B starts a new room group although the room stays 2, and each
    // footer still reads the last row of its group.
    const QStringList expected{"G:A",    "H:1", "r1",  "r2", "E:1", "H:2", "r3",    "E:2",
                               "F:A r3", "G:B", "H:2", "r4", "r5",  "E:2", "F:B r5"};
    QCOMPARE(allWords(report.value()), expected);
}

void TestReportBanding::detailsChildrenAndHiddenBands()
{
    // Bruno's mostra is "0", which the band's visible expression turns into a hidden master row.
    const MemTable students = table({QStringLiteral("na"), QStringLiteral("nome"), QStringLiteral("mostra")},
                                    {{QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("1")},
                                     {QStringLiteral("2"), QStringLiteral("Bruno"), QStringLiteral("0")},
                                     {QStringLiteral("3"), QStringLiteral("Carla"), QStringLiteral("1")}});
    // The rows are out of na order; the linked detail prints, for each master row, the rows whose
    // na matches, in table order: mat then port for Ana.
    const MemTable marks = table({QStringLiteral("na"), QStringLiteral("materia")},
                                 {{QStringLiteral("3"), QStringLiteral("hist")},
                                  {QStringLiteral("1"), QStringLiteral("mat")},
                                  {QStringLiteral("2"), QStringLiteral("geo")},
                                  {QStringLiteral("1"), QStringLiteral("port")}});
    // The avisos detail has no link fields, so both of its rows print under every master row.
    const MemTable notices = table({QStringLiteral("aviso")}, {{QStringLiteral("x")}, {QStringLiteral("y")}});
    const auto report = prepare(
        band(R"("type": "masterData", "name": "m", "source": "alunos", "visible": "[alunos.mostra]")", 8,
             "[alunos.nome]") +
            "," +
            band(R"("type": "detail", "name": "d", "master": "m", "source": "notas", "masterField": "na",
                    "detailField": "na")",
                 4, "d:[notas.materia]") +
            "," + band(R"("type": "detail", "master": "m", "source": "avisos")", 4, "a:[avisos.aviso]") +
            "," + band(R"("type": "child", "name": "c", "parent": "m")", 6, "c[alunos.na]") + "," +
            band(R"("type": "child", "parent": "c")", 3, "cc"),
        {{QStringLiteral("alunos"), &students},
         {QStringLiteral("notas"), &marks},
         {QStringLiteral("avisos"), &notices}});
    QVERIFY2(report.ok(), qPrintable(report.error()));
    // Bruno is hidden with his child bands; his details still print.
    const QStringList expected{"Ana", "c1",  "cc",    "d:mat", "d:port", "a:x",    "a:y", "d:geo",
                               "a:x", "a:y", "Carla", "c3",    "cc",     "d:hist", "a:x", "a:y"};
    QCOMPARE(allWords(report.value()), expected);
    const QList<const DrawCommand*> texts = textsOf(report.value().page(0));
    // Children stack straight under their master: c1 at 8 mm (the master's height), cc at 8 + 6 =
    // 14, and the first detail after cc's 3 mm, at 17.
    QCOMPARE(texts[1]->rect.top(), texts[0]->rect.top() + 8);
    QCOMPARE(texts[2]->rect.top(), texts[0]->rect.top() + 14);
    QCOMPARE(texts[3]->rect.top(), texts[0]->rect.top() + 17);
}

void TestReportBanding::cardsFourToAPage()
{
    const MemTable students = numbered(9);
    const auto report =
        prepare(band(R"("type": "masterData", "source": "alunos", "columns": 2)", 130, "[alunos.nome]"),
                {{QStringLiteral("alunos"), &students}});
    QVERIFY2(report.ok(), qPrintable(report.error()));
    const PreparedReport& r = report.value();
    // The 277 mm body takes two 130 mm card rows (260 mm) but not a third, so four cards fit a
    // page and nine rows give 4, 4 and 1.
    QCOMPARE(r.pageCount(), 3);
    int card = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QList<const DrawCommand*> texts = textsOf(r.page(p));
        QCOMPARE(texts.size(), p < 2 ? 4 : 1);
        for (int i = 0; i < texts.size(); ++i, ++card) {
            QCOMPARE(texts[i]->text, QStringLiteral("r%1").arg(card + 1));
            // 190 mm across shared by two cards, 130 mm down.
            QCOMPARE(texts[i]->rect.topLeft(), QPointF(10 + (i % 2) * 95, 10 + (i / 2) * 130));
        }
    }
}

void TestReportBanding::crossTabCells()
{
    // Row keys 7 and 9 and columns q1, q2, q3 appear in first-seen order; the pair 9, q2 occurs
    // twice, with C before E.
    const MemTable answers = table({QStringLiteral("na"), QStringLiteral("q"), QStringLiteral("r")},
                                   {{QStringLiteral("7"), QStringLiteral("q1"), QStringLiteral("A")},
                                    {QStringLiteral("7"), QStringLiteral("q2"), QStringLiteral("B")},
                                    {QStringLiteral("9"), QStringLiteral("q2"), QStringLiteral("C")},
                                    {QStringLiteral("9"), QStringLiteral("q3"), QStringLiteral("D")},
                                    {QStringLiteral("9"), QStringLiteral("q2"), QStringLiteral("E")}});
    const auto report = prepare(
        R"({"type": "crossTab", "height": 6, "crossTab": {"source": "resp", "rows": "na", "columns": "q",
            "cells": "r", "corner": "aluno", "rowHeaderWidth": 20, "cellWidth": 10}})",
        {{QStringLiteral("resp"), &answers}});
    QVERIFY2(report.ok(), qPrintable(report.error()));
    const QList<const DrawCommand*> texts = textsOf(report.value().page(0));
    // A missing pair is an empty cell; a repeated pair keeps its first value.
    const QStringList expected{"aluno", "q1", "q2", "q3", "7", "A", "B", "", "9", "", "C", "D"};
    QCOMPARE(words(report.value().page(0)), expected);
    // texts[7] is row 7's empty q3 cell: x = 10 margin + 20 row header + 2 cells of 10 + half a
    // cell = 55; y = 10 + the 6 mm header line + half of 6 = 19.
    QCOMPARE(texts[7]->rect.center(), QPointF(10 + 20 + 2 * 10 + 5, 10 + 6 + 3));
    // texts[10] is C: row 9 is the second data line, so y = 10 + 12 + 3 = 25, and q2 is column
    // index 1, so x = 45.
    QCOMPARE(texts[10]->rect.center(), QPointF(10 + 20 + 10 + 5, 10 + 12 + 3));
}

void TestReportBanding::crossTabRepeatsHeaders()
{
    QList<QStringList> rows;
    // Fifteen row keys with a single column q, so each line is one row header and one cell.
    for (int i = 1; i <= 15; ++i)
        rows.append({QString::number(i), QStringLiteral("q"), QStringLiteral("x")});
    const MemTable answers = table({QStringLiteral("na"), QStringLiteral("q"), QStringLiteral("r")}, rows);
    // An A6 page with 10 mm margins holds 128 mm: the headers and 11 lines of 10 mm.
    const auto report = prepare(
        R"({"type": "crossTab", "height": 10, "crossTab": {"source": "resp", "rows": "na", "columns": "q",
            "cells": "r", "corner": "aluno"}})",
        {{QStringLiteral("resp"), &answers}}, {}, "A6");
    QVERIFY2(report.ok(), qPrintable(report.error()));
    const PreparedReport& r = report.value();
    QCOMPARE(r.pageCount(), 2);
    QCOMPARE(words(r.page(0)).mid(0, 4), (QStringList{"aluno", "q", "1", "x"}));
    // The corner and the one column header, then 11 lines of row header and cell: 10 mm of headers
    // plus 110 mm fits 128 mm, while a twelfth line would need 130.
    QCOMPARE(words(r.page(0)).size(), 2 + 11 * 2);
    // The second page repeats the corner and column header before rows 12 to 15.
    QCOMPARE(words(r.page(1)).mid(0, 4), (QStringList{"aluno", "q", "12", "x"}));
    QCOMPARE(words(r.page(1)).size(), 2 + 4 * 2);
}

void TestReportBanding::crossTabWrapsWideColumns()
{
    QList<QStringList> rows;
    for (int q = 1; q <= 7; ++q)
        rows.append({QStringLiteral("1"), QStringLiteral("q%1").arg(q), QString::number(q)});
    const MemTable answers = table({QStringLiteral("na"), QStringLiteral("q"), QStringLiteral("r")}, rows);
    // 85 mm across an A6 page: 25 for the row headers and five 12 mm cells; the other two go below.
    const auto report = prepare(
        R"({"type": "crossTab", "height": 5, "crossTab": {"source": "resp", "rows": "na", "columns": "q",
            "cells": "r", "rowHeaderWidth": 25, "cellWidth": 12}})",
        {{QStringLiteral("resp"), &answers}}, {}, "A6");
    QVERIFY2(report.ok(), qPrintable(report.error()));
    // With no corner given it prints empty; each block repeats the corner and the row header, q1
    // to q5 in the first and q6, q7 in the second.
    const QStringList expected{"",  "q1", "q2", "q3", "q4", "q5", "1", "1", "2",
                               "3", "4",  "5",  "",   "q6", "q7", "1", "6", "7"};
    QCOMPARE(words(report.value().page(0)), expected);
    // texts[12] is the second block's corner: 10 margin + 5 header line + 5 for the single data
    // line = 20, so the second block follows the first directly.
    QCOMPARE(textsOf(report.value().page(0))[12]->rect.top(), 20.0);
}

void TestReportBanding::marksFillTheGivenIndex_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("filled");
    QTest::newRow("first") << QStringLiteral("0") << 0;
    QTest::newRow("third") << QStringLiteral("2") << 2;
    // Surrounding spaces are ignored, so " 4 " fills the fifth and last mark.
    QTest::newRow("last") << QStringLiteral(" 4 ") << 4;
    QTest::newRow("none") << QStringLiteral("-1") << -1;
    QTest::newRow("empty") << QString() << -1;
    // Five centres give indices 0 to 4, so 5 fills nothing, like a negative, empty or non-numeric
    // value.
    QTest::newRow("beyond the marks") << QStringLiteral("5") << -1;
    QTest::newRow("not a number") << QStringLiteral("B") << -1;
}

void TestReportBanding::marksFillTheGivenIndex()
{
    QFETCH(QString, value);
    QFETCH(int, filled);
    ReportCallbacks callbacks;
    // The callback answers any name with the row's value, so [MARCA] in the fill expression
    // becomes that value.
    callbacks.value = [&](const QString&) { return value; };
    const auto report = prepare(
        R"({"type": "summary", "height": 10, "objects": [{"type": "marks", "rect": [10, 2, 50, 6],
            "markSize": [4, 3], "centres": [2.5, 7.5, 12.5, 17.5, 22.5], "fill": "[MARCA]",
            "fillColour": "#0000ff"}]})",
        {}, callbacks);
    QVERIFY2(report.ok(), qPrintable(report.error()));
    const QList<DrawCommand>& commands = report.value().page(0).commands;
    // The summary band holds only the marks object, so the page has five ellipses and no text.
    QCOMPARE(commands.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(commands[i].kind, DrawCommand::Kind::Ellipse);
        // Centre 10 (margin) + 10 (object) + the mark's offset; the object's middle 10 + 5 mm down.
        QCOMPARE(commands[i].rect.center(), QPointF(20 + 2.5 + 5 * i, 15));
        QCOMPARE(commands[i].rect.size(), QSizeF(4, 3));
        // An invalid fill colour means the mark is drawn unfilled.
        QCOMPARE(commands[i].fill.isValid(), i == filled);
    }
    if (filled >= 0)
        QCOMPARE(commands[filled].fill, QColor(Qt::blue));
}

void TestReportBanding::marksAskForEveryRow()
{
    const MemTable questions = numbered(4);
    int asked = 0;
    ReportCallbacks callbacks;
    callbacks.value = [&](const QString& name) {
        // Successive asks return 0, 1, 2, 0, choosing the filled mark of each row of the second
        // band.
        return name == QLatin1String("MARCA") ? QString::number(asked++ % 3) : QString();
    };
    const auto report = prepare(
        R"({"type": "masterData", "source": "q", "height": 5, "objects": [{"type": "marks", "shape": "rectangular",
            "rect": [0, 0, 30, 5], "markSize": [4, 3], "centres": [5, 10, 15]}]},
           {"type": "masterData", "source": "q", "height": 5, "objects": [{"type": "marks",
            "rect": [0, 0, 30, 5], "markSize": [4, 3], "centres": [5, 10, 15], "fill": "[MARCA]"}]})",
        {{QStringLiteral("q"), &questions}}, callbacks);
    QVERIFY2(report.ok(), qPrintable(report.error()));
    const QList<DrawCommand>& commands = report.value().page(0).commands;
    // Four asks show the fill is evaluated once per row of the band that has one, and never for
    // the first band, which has no fill.
    QCOMPARE(asked, 4);
    QCOMPARE(commands.size(), 8 * 3);
    for (int row = 0; row < 8; ++row) {
        for (int i = 0; i < 3; ++i) {
            const DrawCommand& c = commands[row * 3 + i];
            // The first band prints all four rows before the second starts; its "rectangular"
            // shape gives Rectangle commands, the other band's marks are Ellipses.
            QCOMPARE(c.kind, row < 4 ? DrawCommand::Kind::Rectangle : DrawCommand::Kind::Ellipse);
            // Row 4 + k fills mark k % 3, matching the answers 0, 1, 2, 0.
            QCOMPARE(c.fill.isValid(), row >= 4 && i == (row - 4) % 3);
        }
    }
}

void TestReportBanding::stretchedBandPushesTheNextDown()
{
    // Sixty repeats of a seven-letter word and a space make 480 characters of wrapped text.
    const QByteArray words = QByteArray("palavra ").repeated(60);
    const auto layout = [&](const char* stretch) {
        return QByteArray(R"({"type": "reportTitle", "height": 10, "stretch": )") + stretch +
               R"(, "objects": [{"type": "text", "rect": [0, 2, 40, 5], "wrap": true, "text": ")" + words +
               R"("}]}, )" + band(R"("type": "summary")", 5, "fim");
    };
    const auto fixed = prepare(layout("false"), {});
    const auto stretched = prepare(layout("true"), {});
    QVERIFY(fixed.ok() && stretched.ok());
    const QList<const DrawCommand*> fixedTexts = textsOf(fixed.value().page(0));
    const QList<const DrawCommand*> grownTexts = textsOf(stretched.value().page(0));
    // Without stretch the summary starts at 10 margin + 10 title = 20 mm and the text keeps its 5
    // mm height.
    QCOMPARE(fixedTexts[1]->rect.top(), 20.0);
    QCOMPARE(fixedTexts[0]->rect.height(), 5.0);
    // Sixty words cannot fit 40 mm by 5 mm at 10 pt: the text grows and the summary follows it.
    QVERIFY(grownTexts[0]->rect.height() > 20);
    // With stretch the title band ends at the text's bottom instead of 3 mm below it as in the
    // fixed layout, and the summary starts right there.
    QCOMPARE(grownTexts[1]->rect.top(), grownTexts[0]->rect.bottom());
}

void TestReportBanding::startNewPage()
{
    const MemTable students = numbered(3);
    // Each row asks for a page of its own, and the page header prints on every one.
    const auto report = prepare(
        band(R"("type": "pageHeader")", 10, "topo") + "," +
            band(R"("type": "masterData", "source": "alunos", "startNewPage": true)", 10, "[alunos.nome]"),
        {{QStringLiteral("alunos"), &students}});
    QVERIFY2(report.ok(), qPrintable(report.error()));
    // The first row lands on a page nothing else has used yet, so it does not waste one.
    QCOMPARE(report.value().pageCount(), 3);
    // The third page holds only the repeated header and the third row.
    QCOMPARE(words(report.value().page(2)), (QStringList{"topo", "r3"}));
}

void TestReportBanding::appendingGathersReports()
{
    // 30 rows of 10 mm: the body runs from 10 to 282 mm (297 less 10 margin and 5 footer), 27
    // rows, so two pages.
    const MemTable many = numbered(30);
    const MemTable one = numbered(1);
    const QByteArray bands = band(R"("type": "masterData", "source": "alunos")", 10, "[alunos.nome]") + "," +
                             band(R"("type": "pageFooter")", 5, "[PAGE]/[PAGES]");
    auto gathered = prepare(bands, {{QStringLiteral("alunos"), &many}});
    const auto second = prepare(bands, {{QStringLiteral("alunos"), &one}}, {}, "A6");
    QVERIFY(gathered.ok() && second.ok());
    QCOMPARE(gathered.value().pageCount(), 2);
    // The second report's pages are added after the first report's own.
    gathered.value().append(second.value());
    const PreparedReport& r = gathered.value();
    QCOMPARE(r.pageCount(), 3);
    // [PAGES] was filled in when each report was prepared, so numbering stays per report: 2/2
    // before the join, 1/1 after it.
    QCOMPARE(words(r.page(1)).last(), QStringLiteral("2/2"));
    QCOMPARE(words(r.page(2)), (QStringList{"r1", "1/1"}));
    // The appended page keeps its own A6 size inside the A4 report.
    QCOMPARE(r.page(2).size, QSizeF(105, 148));
}

void TestReportBanding::progressAndStop()
{
    const MemTable students = numbered(100);
    const QByteArray bands = band(R"("type": "masterData", "source": "alunos")", 10, "[alunos.nome]");
    QList<int> told;
    ReportCallbacks callbacks;
    // pageDone gets the number of pages finished so far, once per page.
    callbacks.pageDone = [&](int pages) { told.append(pages); };
    const auto whole = prepare(bands, {{QStringLiteral("alunos"), &students}}, callbacks);
    QVERIFY(whole.ok());
    // 277 mm of body over 10 mm rows gives 27 rows per page; 100 rows give 27, 27, 27 and 19.
    QCOMPARE(whole.value().pageCount(), 4); // 27 rows of 10 mm to a page
    QCOMPARE(told, (QList<int>{1, 2, 3, 4}));

    std::atomic<bool> stop = false;
    told.clear();
    callbacks.pageDone = [&](int pages) {
        told.append(pages);
        // The stop flag is set from inside the callback as page 2 finishes; no third call follows,
        // so the flag is read before another page completes.
        stop = pages == 2;
    };
    const auto stopped = prepare(bands, {{QStringLiteral("alunos"), &students}}, callbacks, "A4", &stop);
    // A stopped preparation fails with an error and returns no partial report.
    QVERIFY(!stopped.ok());
    QCOMPARE(stopped.error(), QStringLiteral("Preparação do relatório interrompida."));
    QCOMPARE(told, (QList<int>{1, 2}));
}

void TestReportBanding::missingSourceOrField_data()
{
    QTest::addColumn<QByteArray>("bands");
    QTest::addColumn<QString>("error");
    // Errors name the band by its "name" member and the source key that was not supplied.
    QTest::newRow("source") << band(R"("type": "masterData", "name": "m", "source": "outra")", 5, "x")
                            << QStringLiteral("banda \"m\": fonte de dados \"outra\" não fornecida");
    // masterField "nome" exists, so only the missing detail field is reported.
    QTest::newRow("detail field")
        << band(R"("type": "masterData", "name": "m", "source": "alunos")", 5, "x") + "," +
               band(
                   R"("type": "detail", "name": "d", "master": "m", "source": "alunos", "masterField": "nome",
                       "detailField": "idade")",
                   5, "y")
        << QStringLiteral("banda \"d\": campo \"idade\" não existe em \"alunos\"");
    // The numbered table has only "nome", so "na" is missing in the master's source.
    QTest::newRow("master field")
        << band(R"("type": "masterData", "name": "m", "source": "alunos")", 5, "x") + "," +
               band(R"("type": "detail", "name": "d", "master": "m", "source": "alunos", "masterField": "na",
                       "detailField": "nome")",
                    5, "y")
        << QStringLiteral("banda \"d\": campo \"na\" não existe em \"alunos\"");
    // rows and columns both name the existing "nome" field, so only cells is reported; this band
    // has no height member.
    QTest::newRow("cross-tab field")
        << QByteArray(R"({"type": "crossTab", "name": "x", "crossTab": {"source": "alunos", "rows": "nome",
                          "columns": "nome", "cells": "nota"}})")
        << QStringLiteral("banda \"x\": campo \"nota\" não existe em \"alunos\"");
}

void TestReportBanding::missingSourceOrField()
{
    QFETCH(QByteArray, bands);
    QFETCH(QString, error);
    // Two rows and the single "nome" field serve every case as the "alunos" source.
    const MemTable students = numbered(2);
    const auto report = prepare(bands, {{QStringLiteral("alunos"), &students}});
    QVERIFY(!report.ok());
    QCOMPARE(report.error(), error);
}

QTEST_MAIN(TestReportBanding)
#include "tst_reportbanding.moc"
