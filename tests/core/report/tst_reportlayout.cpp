/*
 * Tests the report layout JSON reader and writer: parseLayout returns a result checked through
 * ok(), error() and value(), and writeLayout turns a ReportLayout back into JSON. Malformed input
 * must fail with a message that starts with the path to the offending key, such as
 * bands[0].objects[1].pen.width, followed by a Portuguese description; only that prefix is
 * compared. Other cases check paper names, orientation and the defaults for omitted keys. One case
 * builds a layout with many band and object kinds and requires write, parse and write again to
 * give equal data and identical bytes.
 */
#include "core/report/LayoutJson.h"

#include <QTest>

using namespace corvela;
using namespace corvela::report;

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void badLayoutsNameTheFault_data();
    void badLayoutsNameTheFault();
    void pageSizes_data();
    void pageSizes();
    void everyBandAndObjectRoundTrips();
    void defaultsFillWhatIsLeftOut();
};

// Each row pairs a bad layout with the start of the expected message; some expectations stop right
// after the key path, so only the path is pinned down for those rows.
void TestReportLayout::badLayoutsNameTheFault_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    // Truncated input fails in the JSON parser itself, before any layout rule applies.
    QTest::newRow("not json") << QByteArray("{\"bands\": [") << QStringLiteral("JSON inválido");
    QTest::newRow("not an object") << QByteArray("[]") << QStringLiteral("o layout deve ser um objeto");
    QTest::newRow("no bands") << QByteArray("{}") << QStringLiteral("bands: esperada uma lista");
    // Keys outside the known set are rejected rather than ignored, at top level as here and inside
    // objects further down.
    QTest::newRow("unknown key") << QByteArray(R"({"bands": [], "pages": 1})")
                                 << QStringLiteral("pages: chave desconhecida");
    QTest::newRow("unknown paper") << QByteArray(R"({"page": {"size": "A3"}, "bands": []})")
                                   << QStringLiteral("page.size: tamanho de papel desconhecido \"A3\"");
    QTest::newRow("size without height") << QByteArray(R"({"page": {"size": {"width": 100}}, "bands": []})")
                                         << QStringLiteral("page.size: esperado width e height");
    QTest::newRow("bad orientation") << QByteArray(R"({"page": {"orientation": "deitado"}, "bands": []})")
                                     << QStringLiteral("page.orientation:");
    // A6 is 105 wide per the pageSizes cases, and margins of 60 plus 50 add up to 110, more than
    // that width.
    QTest::newRow("margins wider than the page")
        << QByteArray(R"({"page": {"size": "A6", "margins": {"left": 60, "right": 50}}, "bands": []})")
        << QStringLiteral("page.margins: as margens não cabem na página");
    QTest::newRow("band not an object")
        << QByteArray(R"({"bands": [3]})") << QStringLiteral("bands[0]: esperado um objeto");
    QTest::newRow("band without type")
        << QByteArray(R"({"bands": [{"height": 3}]})") << QStringLiteral("bands[0].type: obrigatório");
    QTest::newRow("unknown band type") << QByteArray(R"({"bands": [{"type": "rodape"}]})")
                                       << QStringLiteral("bands[0].type: tipo desconhecido \"rodape\"");
    // A height written as a string is refused rather than converted; numeric keys must be JSON
    // numbers.
    QTest::newRow("height as text") << QByteArray(R"({"bands": [{"type": "summary", "height": "10"}]})")
                                    << QStringLiteral("bands[0].height: esperado um número");
    QTest::newRow("negative height") << QByteArray(R"({"bands": [{"type": "summary", "height": -1}]})")
                                     << QStringLiteral("bands[0].height: o valor deve ser no mínimo 0");
    QTest::newRow("master without source")
        << QByteArray(R"({"bands": [{"type": "masterData", "name": "m"}]})")
        << QStringLiteral("bands[0].source: obrigatório");
    // Zero columns fails, and so does 1e12, against a limit of 100 columns.
    QTest::newRow("zero columns")
        << QByteArray(R"({"bands": [{"type": "masterData", "source": "t", "columns": 0}]})")
        << QStringLiteral("bands[0].columns:");
    QTest::newRow("too many columns")
        << QByteArray(R"({"bands": [{"type": "masterData", "source": "t", "columns": 1e12}]})")
        << QStringLiteral("bands[0].columns: no máximo 100 colunas");
    // References between bands are checked by name: a detail's master must be a data band, a group
    // footer's group a group header, and a child's parent some band other than itself.
    QTest::newRow("detail of a missing master")
        << QByteArray(R"({"bands": [{"type": "detail", "source": "t", "master": "nada"}]})")
        << QStringLiteral("bands[0].master: não há banda de dados \"nada\"");
    // masterField without detailField is refused, so a master-detail key is given in full or not
    // at all; the path here is the band itself, bands[1].
    QTest::newRow("key half given") << QByteArray(
                                           R"({"bands": [{"type": "masterData", "name": "m", "source": "a"},
                        {"type": "detail", "source": "b", "master": "m", "masterField": "na"}]})")
                                    << QStringLiteral("bands[1]: masterField e detailField vão juntos");
    QTest::newRow("group footer of no header")
        << QByteArray(R"({"bands": [{"type": "groupFooter", "group": "g"}]})")
        << QStringLiteral("bands[0].group: não há cabeçalho de grupo \"g\"");
    QTest::newRow("child of itself") << QByteArray(
                                            R"({"bands": [{"type": "child", "name": "c", "parent": "c"}]})")
                                     << QStringLiteral("bands[0].parent: a banda não pode seguir a si mesma");
    // Band names are compared without regard to case, so x and X collide, and the message quotes
    // the second spelling.
    QTest::newRow("repeated band name")
        << QByteArray(
               R"({"bands": [{"type": "summary", "name": "x"}, {"type": "reportTitle", "name": "X"}]})")
        << QStringLiteral("bands[1].name: nome repetido \"X\"");
    // A band laid out in two columns may not be the master of a group header; per the message,
    // detail bands are refused the same way.
    QTest::newRow("group on a band in columns")
        << QByteArray(R"({"bands": [{"type": "masterData", "name": "m", "source": "a", "columns": 2},
                        {"type": "groupHeader", "master": "m", "condition": "[a.x]"}]})")
        << QStringLiteral("bands[1].master: banda em colunas não aceita detalhe nem grupo");
    QTest::newRow("cross-tab without cells")
        << QByteArray(
               R"({"bands": [{"type": "crossTab", "crossTab": {"source": "s", "rows": "r", "columns": "c"}}]})")
        << QStringLiteral("bands[0].crossTab.cells: obrigatório");
    // The path carries both the band index and the object index within that band.
    QTest::newRow("unknown object type")
        << QByteArray(R"({"bands": [{"type": "summary", "objects": [{"type": "seta", "rect": [0,0,1,1]}]}]})")
        << QStringLiteral("bands[0].objects[0].type: tipo desconhecido \"seta\"");
    // rect must hold exactly four numbers: x, y, width and height.
    QTest::newRow("rect of three numbers")
        << QByteArray(R"({"bands": [{"type": "summary", "objects": [{"type": "text", "rect": [0,0,1]}]}]})")
        << QStringLiteral("bands[0].objects[0].rect: esperado [x, y, largura, altura]");
    QTest::newRow("negative width of a rectangle")
        << QByteArray(
               R"({"bands": [{"type": "summary", "objects": [{"type": "rectangle", "rect": [0,0,-1,1]}]}]})")
        << QStringLiteral("bands[0].objects[0].rect: largura e altura não podem ser negativas");
    // The allowed keys depend on the object type: text is unknown on a line object even though
    // text objects accept it.
    QTest::newRow("key of another kind of object")
        << QByteArray(
               R"({"bands": [{"type": "summary", "objects": [{"type": "line", "rect": [0,0,1,1], "text": "x"}]}]})")
        << QStringLiteral("bands[0].objects[0].text: chave desconhecida");
    QTest::newRow("bad colour")
        << QByteArray(
               R"({"bands": [{"type": "summary", "objects": [{"type": "text", "rect": [0,0,1,1], "colour": "#zz0000"}]}]})")
        << QStringLiteral("bands[0].objects[0].colour: cor inválida");
    // Object indices count within the band, so the fault in the second object reports objects[1].
    QTest::newRow("bad pen width in second object")
        << QByteArray(R"({"bands": [{"type": "summary", "objects": [{"type": "line", "rect": [0,0,1,1]},
                        {"type": "ellipse", "rect": [0,0,1,1], "pen": {"width": true}}]}]})")
        << QStringLiteral("bands[0].objects[1].pen.width: esperado um número");
    // Font size 0 fails; only the path prefix is fixed for this row.
    QTest::newRow("font size zero")
        << QByteArray(
               R"({"bands": [{"type": "summary", "objects": [{"type": "text", "rect": [0,0,1,1], "font": {"size": 0}}]}]})")
        << QStringLiteral("bands[0].objects[0].font.size:");
    // An empty centres list is rejected, and markSize needs both sides non-zero, so [0,2] fails.
    QTest::newRow("marks without centres")
        << QByteArray(
               R"({"bands": [{"type": "summary", "objects": [{"type": "marks", "rect": [0,0,1,1], "markSize": [2,2], "centres": []}]}]})")
        << QStringLiteral("bands[0].objects[0].centres: esperado uma lista de números");
    QTest::newRow("marks of no size")
        << QByteArray(
               R"({"bands": [{"type": "summary", "objects": [{"type": "marks", "rect": [0,0,1,1], "markSize": [0,2], "centres": [1]}]}]})")
        << QStringLiteral("bands[0].objects[0].markSize: as marcas precisam de largura e altura");
}

// startsWith lets a row give just the path or the path plus message; the full error is printed
// when the check fails.
void TestReportLayout::badLayoutsNameTheFault()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const auto layout = parseLayout(json);
    QVERIFY(!layout.ok());
    QVERIFY2(layout.error().startsWith(error), qPrintable(layout.error()));
}

// Expected sizes are width by height after orientation, matching the ISO A-series millimetre
// sizes.
void TestReportLayout::pageSizes_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QSizeF>("sheet");
    QTest::newRow("A4") << QByteArray(R"({"size": "A4"})") << QSizeF(210, 297);
    // Paper names match without regard to case, and landscape swaps the sides: A5 is 148 by 210,
    // so it reads 210 by 148.
    QTest::newRow("A5 landscape") << QByteArray(R"({"size": "a5", "orientation": "landscape"})")
                                  << QSizeF(210, 148);
    QTest::newRow("A6") << QByteArray(R"({"size": "A6"})") << QSizeF(105, 148);
    // A custom size is taken as given, with width and height both required.
    QTest::newRow("own size") << QByteArray(R"({"size": {"width": 80, "height": 50}})") << QSizeF(80, 50);
}

void TestReportLayout::pageSizes()
{
    QFETCH(QByteArray, page);
    QFETCH(QSizeF, sheet);
    // The page object is spliced into a layout with an empty band list, since bands is a required
    // key.
    const auto layout = parseLayout("{\"page\": " + page + ", \"bands\": []}");
    QVERIFY2(layout.ok(), qPrintable(layout.error()));
    QCOMPARE(layout.value().page.sheetSize(), sheet);
}

// The layout uses many band kinds and text, line, rectangle, ellipse, picture, drawing and marks
// objects, with values set on most fields, so a field the writer drops or the reader misreads
// shows up as an inequality.
void TestReportLayout::everyBandAndObjectRoundTrips()
{
    ReportLayout layout;
    layout.name = QStringLiteral("Folha de respostas");
    // The size is stored as portrait 148 by 210 with landscape set separately; the round trip must
    // keep both as given.
    layout.page.size = QSizeF(148, 210);
    layout.page.landscape = true;
    layout.page.margins = QMarginsF(5, 6, 7, 8);

    Band title{BandKind::ReportTitle, QStringLiteral("titulo"), 12.5};
    ReportObject text;
    text.name = QStringLiteral("cab");
    text.rect = QRectF(1, 2, 80, 6);
    text.text = QStringLiteral("Prova [TIPO] — [XCADA.nome]");
    text.font = {QStringLiteral("DejaVu Sans"), 11.5, true};
    text.colour = QColor(0x12, 0x34, 0x56);
    text.alignment = Qt::AlignRight | Qt::AlignVCenter;
    text.wordWrap = true;
    text.visible = QStringLiteral("[MOSTRA]");
    // A negative height is kept for a line, whereas the error table shows a rectangle with
    // negative width is refused.
    ReportObject line{ObjectKind::Line, QStringLiteral("traço"), QRectF(0, 10, 100, -4)};
    line.pen = {0.5, QColor(255, 0, 0, 128)};
    ReportObject box{ObjectKind::Rectangle, QString(), QRectF(0, 0, 20, 10)};
    box.fill = Qt::yellow;
    ReportObject round{ObjectKind::Ellipse, QStringLiteral("e"), QRectF(3, 3, 4, 4)};
    round.pen.width = 0;
    title.objects = {text, line, box, round};

    Band header{BandKind::PageHeader, QStringLiteral("cabecalho"), 10};
    header.objects = {{ObjectKind::Picture, QStringLiteral("logo"), QRectF(0, 0, 30, 10)},
                      {ObjectKind::Drawing, QStringLiteral("grafico"), QRectF(40, 0, 30, 10)}};
    Band master{BandKind::MasterData, QStringLiteral("alunos"), 40};
    master.source = QStringLiteral("XCADA");
    master.stretch = true;
    master.startNewPage = true;
    ReportObject marks{ObjectKind::Marks, QStringLiteral("q1"), QRectF(10, 0, 50, 5)};
    marks.markShape = MarkShape::Rectangular;
    marks.markSize = QSizeF(4, 2.5);
    marks.centres = {2.5, 7.5, 12.5, 17.5, 22.5};
    marks.markFill = QStringLiteral("[MARCA]");
    marks.markColour = Qt::darkBlue;
    master.objects = {marks};
    Band group{BandKind::GroupHeader, QStringLiteral("turma"), 8};
    group.master = QStringLiteral("alunos");
    group.condition = QStringLiteral("[XCADA.turma]");
    Band groupEnd{BandKind::GroupFooter, QStringLiteral("fimTurma"), 8};
    groupEnd.group = QStringLiteral("turma");
    Band detail{BandKind::Detail, QStringLiteral("questoes"), 6};
    detail.source = QStringLiteral("XDBq");
    detail.master = QStringLiteral("alunos");
    detail.masterField = QStringLiteral("na");
    detail.detailField = QStringLiteral("na");
    detail.visible = QStringLiteral("[XDBq.label]");
    Band child{BandKind::Child, QStringLiteral("assinatura"), 15};
    child.parent = QStringLiteral("alunos");
    // A second master on the same source, laid out in two columns, has no group or detail
    // attached, which the validation above would refuse.
    Band cards{BandKind::MasterData, QStringLiteral("cartoes"), 130};
    cards.source = QStringLiteral("XCADA");
    cards.columns = 2;
    Band cross{BandKind::CrossTab, QStringLiteral("tabela"), 5};
    // Filled positionally in the declaration order of the cross-tab type, which here includes two
    // numbers, a font and a pen; the error cases show the JSON form needs source, rows, columns
    // and cells.
    cross.crossTab = {QStringLiteral("resp"),
                      QStringLiteral("na"),
                      QStringLiteral("q"),
                      QStringLiteral("r"),
                      QStringLiteral("Aluno"),
                      25,
                      12,
                      {QStringLiteral("Arial"), 8, false},
                      {0.1, Qt::gray}};
    Band footer{BandKind::PageFooter, QStringLiteral("rodape"), 9};
    Band summary{BandKind::Summary, QStringLiteral("fim"), 20};
    // Bands are compared by index after the round trip, so the reader must keep this order.
    layout.bands = {title, header, master, group, groupEnd, detail, child, cards, cross, footer, summary};

    const QByteArray json = writeLayout(layout);
    const auto back = parseLayout(json);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.value().bands.size(), layout.bands.size());
    // Comparing band by band first puts the name of the first unequal band in the failure message,
    // before the whole-layout comparison.
    for (qsizetype i = 0; i < layout.bands.size(); ++i)
        QVERIFY2(back.value().bands[i] == layout.bands[i], qPrintable(layout.bands[i].name));
    QVERIFY(back.value() == layout);
    // Writing the parsed result again must give byte-identical JSON, so equal layouts always
    // serialise the same way.
    QCOMPARE(writeLayout(back.value()), json);
}

// Only the required keys are given; omitted values fall back to A4 portrait, margins of 10 on each
// side, top-left alignment, font size 10, no visibility condition and zero band height, so a
// layout file can stay minimal.
void TestReportLayout::defaultsFillWhatIsLeftOut()
{
    const auto layout = parseLayout(
        R"({"bands": [{"type": "summary", "objects": [{"type": "text", "rect": [1, 2, 3, 4]}]}]})");
    QVERIFY2(layout.ok(), qPrintable(layout.error()));
    const ReportLayout& l = layout.value();
    QCOMPARE(l.page.sheetSize(), QSizeF(210, 297));
    QCOMPARE(l.page.margins, QMarginsF(10, 10, 10, 10));
    const ReportObject& o = l.bands[0].objects[0];
    QCOMPARE(o.rect, QRectF(1, 2, 3, 4));
    QCOMPARE(o.alignment, Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(o.font.size, 10.0);
    QVERIFY(o.visible.isEmpty());
    QCOMPARE(l.bands[0].height, 0.0);
}

QTEST_GUILESS_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
