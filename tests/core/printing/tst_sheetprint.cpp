/*
 * Tests SheetPrint::prepare, which turns a SheetPrintRequest (print kind, form, roster, copies,
 * head text) into a prepared print with student and question tables, named values and pictures.
 * Two helpers build a numbered roster and a default request. Each slot prepares through a
 * RecordingNotifier, which supplies scripted answers and records the questions asked. The slots
 * cover the question asked above 200 rows, the rows each kind yields, the head variables, the QR
 * payload per student and A5 two-up ordering. The last slot feeds the print's sources and
 * callbacks to the report engine and checks that every page carries its own student.
 */
#include "core/forms/QrSymbol.h"
#include "core/notify/RecordingNotifier.h"
#include "core/printing/SheetPrint.h"
#include "core/report/LayoutJson.h"
#include "core/report/ReportPreparer.h"

#include <QTest>

using namespace corvela;
using namespace corvela::printing;

namespace {

// Builds a roster with a ten-wide number column "na" and a name column "nome". Row i holds i
// zero-padded to seven digits and "Aluno i", so i=12 gives "0000012" and "Aluno 12". A count of 0
// gives an empty table that still has both columns.
MemTable roster(int count)
{
    MemTable rows(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
    // Counts from 1, so row 0 is student 1 with number "0000001".
    for (int i = 1; i <= count; ++i)
        rows.appendRow(
            {QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("Aluno %1").arg(i)});
    return rows;
}

// The request every slot starts from: a 120-question form, sheet "Prova_B", letter B, 45 questions
// labelled from 21 and five copies. The students table is only pointed to, so it must stay alive
// until prepare has read it; each slot keeps it as a local in the same scope.
SheetPrintRequest request(forms::PrintKind kind, const MemTable* students, const QString& tp = "A4Q")
{
    SheetPrintRequest r;
    r.kind = kind;
    r.form.nome = QStringLiteral("Folha");
    r.form.tp = tp;
    // The form's maximum is the question count a wholly blank print uses, in place of
    // questionCount.
    r.form.mx = 120;
    r.form.ref = QStringLiteral("A4R120");
    r.projectName = QStringLiteral("Prova");
    r.sheetName = QStringLiteral("Prova_B");
    r.letter = u'B';
    r.questionCount = 45;
    // The first question row is labelled with this number, "21".
    r.firstQuestion = 21;
    r.students = students;
    // Blank-number and wholly blank prints get this many rows in place of roster rows.
    r.copies = 5;
    // ":nome" is replaced by the current student's name, which gives the "CV" value "Aluno Aluno
    // 3" for the third student.
    r.headMessage = QStringLiteral("Aluno :nome");
    return r;
}

} // namespace

class TestSheetPrint : public QObject
{
    Q_OBJECT

private slots:
    void manySheetsAsk_data();
    void manySheetsAsk();
    void rowsOfEachKind_data();
    void rowsOfEachKind();
    void variables();
    void headValues_data();
    void headValues();
    void qrCarriesTheStudent_data();
    void qrCarriesTheStudent();
    void twoUpOnlyOnA5();
    void eachPageAnswersForItsStudent();
};

// 200 rows print without asking, and 201 ask once. The scripted answer then decides whether
// prepare succeeds. "questions" is the number of Pergunta entries expected.
void TestSheetPrint::manySheetsAsk_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("printed");
    QTest::newRow("200 do not ask") << 200 << false << 0 << true;
    QTest::newRow("201 ask, yes") << 201 << true << 1 << true;
    QTest::newRow("201 ask, no") << 201 << false << 1 << false;
}

void TestSheetPrint::manySheetsAsk()
{
    QFETCH(int, rows);
    QFETCH(bool, answer);
    QFETCH(int, questions);
    QFETCH(bool, printed);
    const MemTable students = roster(rows);
    RecordingNotifier notifier;
    // The answer is queued in either case. With 200 rows nothing asks, so it stays unused.
    notifier.scriptAnswers({answer});
    auto print = SheetPrint::prepare(request(forms::PrintKind::Personalised, &students), notifier);
    QCOMPARE(notifier.entries(RecordingNotifier::Kind::Pergunta).size(), questions);
    if (questions)
        QCOMPARE(
            notifier.entries(RecordingNotifier::Kind::Pergunta).at(0).text,
            QStringLiteral("Disparar impressão de 201 folhas A4 ?\nvocê pode filtrar parte do cadastro!"));
    // A declined question makes prepare fail rather than print part of the roster.
    QCOMPARE(print.ok(), printed);
    if (printed)
        QCOMPARE(print.value().students().rowCount(), rows);
}

// Personalised prints the whole roster of 10 and Test only the first three. BlankNumber makes one
// row per copy (5) whose "nome" is the row's number. WhollyBlank does the same but takes its
// question count from the form's maximum, 120, instead of the request's 45.
void TestSheetPrint::rowsOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("students");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<int>("questions");
    QTest::newRow("personalised") << int(forms::PrintKind::Personalised) << 10 << "Aluno 1" << 45;
    QTest::newRow("test: three students") << int(forms::PrintKind::Test) << 3 << "Aluno 1" << 45;
    QTest::newRow("blank number: copies") << int(forms::PrintKind::BlankNumber) << 5 << "1" << 45;
    QTest::newRow("wholly blank: the form's maximum")
        << int(forms::PrintKind::WhollyBlank) << 5 << "1" << 120;
}

void TestSheetPrint::rowsOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(int, students);
    QFETCH(QString, firstName);
    QFETCH(int, questions);
    const MemTable rows = roster(10);
    RecordingNotifier notifier;
    auto print = SheetPrint::prepare(request(forms::PrintKind(kind), &rows), notifier);
    QVERIFY2(print.ok(), qPrintable(print.error()));
    QCOMPARE(print.value().students().rowCount(), students);
    QCOMPARE(print.value().students().text(0, u"nome"), firstName);
    QCOMPARE(print.value().questions().rowCount(), questions);
    // The "max" value is the question table's row count as text.
    QCOMPARE(print.value().value(QStringLiteral("max")), QString::number(questions));
}

// Checks the named values the layout reads. With test marks off, "MARCA" is "-1".
void TestSheetPrint::variables()
{
    const MemTable rows = roster(3);
    RecordingNotifier notifier;
    auto prepared = SheetPrint::prepare(request(forms::PrintKind::Personalised, &rows), notifier);
    QVERIFY(prepared.ok());
    SheetPrint print = prepared.value();
    QCOMPARE(print.value("TIPO"), QStringLiteral("Prova"));
    QCOMPARE(print.value("A"), QStringLiteral("B"));
    QCOMPARE(print.value("CLOCK"), QStringLiteral("."));
    QCOMPARE(print.value("COR"), QStringLiteral("0"));
    QCOMPARE(print.value("MARCA"), QStringLiteral("-1"));
    // Question labels start at firstQuestion, 21, not at 1.
    QCOMPARE(print.questions().text(0, u"label"), QStringLiteral("21"));
    // setStudent takes a 0-based row index, so 2 selects "Aluno 3".
    print.setStudent(2);
    QCOMPARE(print.value("CV"), QStringLiteral("Aluno Aluno 3"));

    SheetPrintRequest marked = request(forms::PrintKind::Personalised, &rows);
    marked.testMarks = true;
    auto withMarks = SheetPrint::prepare(marked, notifier);
    QVERIFY(withMarks.ok());
    int throws = 0;
    // The counter is captured by reference, so each roll returns the next count modulo 5: 0 on the
    // first read and 1 on the second.
    withMarks.value().setDice([&throws] { return throws++ % 5; });
    // Every evaluation throws again.
    QCOMPARE(withMarks.value().value("MARCA"), QStringLiteral("0"));
    QCOMPARE(withMarks.value().value("MARCA"), QStringLiteral("1"));

    // A wholly blank print is prepared with no roster at all, and TIPO and A come out empty.
    SheetPrintRequest blankRequest = request(forms::PrintKind::WhollyBlank, nullptr);
    blankRequest.digitCount = 7;
    auto blank = SheetPrint::prepare(blankRequest, notifier);
    QVERIFY(blank.ok());
    QCOMPARE(blank.value().value("TIPO"), QString());
    QCOMPARE(blank.value().value("A"), QString());
    // The number grid shows the roster's seven columns of the form's eight.
    QCOMPARE(blank.value().value("DIGITO7"), QStringLiteral("1"));
    QCOMPARE(blank.value().value("DIGITO8"), QString());
    // With digitCount left at its default, the eighth digit column is shown as well.
    QCOMPARE(print.value("DIGITO8"), QStringLiteral("1"));
}

// An empty title falls back to the project name "Prova". TURMA joins the trimmed grade "gr" and
// class "sl" with one space: "9" and "B" give "9 B", " 1º " alone trims to "1º", the class alone
// gives "Tarde", and neither gives an empty string.
void TestSheetPrint::headValues_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("booklets");
    QTest::addColumn<int>("student");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("group");
    QTest::newRow("titled, booklets, grade and class")
        << "Simulado 2º bimestre" << true << 0 << "Simulado 2º bimestre"
        << "9 B";
    QTest::newRow("untitled takes the project") << "" << false << 1 << "Prova"
                                                << "1º";
    QTest::newRow("class only") << "" << false << 2 << "Prova"
                                << "Tarde";
    QTest::newRow("no grade, no class") << "" << true << 3 << "Prova"
                                        << "";
}

// The head's title, the school, the booklet row's switch and the student's class, from the print
// and the roster row being printed.
void TestSheetPrint::headValues()
{
    QFETCH(QString, title);
    QFETCH(bool, booklets);
    QFETCH(int, student);
    QFETCH(QString, shownTitle);
    QFETCH(QString, group);
    MemTable rows({{QStringLiteral("na"), FieldType::Text, 10},
                   {QStringLiteral("nome"), FieldType::Text, 60},
                   {QStringLiteral("gr"), FieldType::Text, 10},
                   {QStringLiteral("sl"), FieldType::Text, 10}});
    rows.appendRow(
        {QStringLiteral("0000101"), QStringLiteral("Ana Lúcia"), QStringLiteral("9"), QStringLiteral("B")});
    rows.appendRow({QStringLiteral("0000102"), QStringLiteral("Bruno"), QStringLiteral(" 1º "), QString()});
    rows.appendRow({QStringLiteral("0000103"), QStringLiteral("Caio"), QString(), QStringLiteral("Tarde")});
    rows.appendRow({QStringLiteral("0000104"), QStringLiteral("Davi"), QString(), QString()});
    SheetPrintRequest r = request(forms::PrintKind::Personalised, &rows);
    r.title = title;
    r.school = QStringLiteral("Colégio Estadual Ipê Amarelo");
    r.booklets = booklets;
    RecordingNotifier notifier;
    auto prepared = SheetPrint::prepare(r, notifier);
    QVERIFY(prepared.ok());
    SheetPrint print = prepared.value();
    print.setStudent(student);
    QCOMPARE(print.value("TITULO"), shownTitle);
    QCOMPARE(print.value("ESCOLA"), QStringLiteral("Colégio Estadual Ipê Amarelo"));
    // CADERNO is "1" when booklets are on and empty otherwise.
    QCOMPARE(print.value("CADERNO"), booklets ? QStringLiteral("1") : QString());
    QCOMPARE(print.value("TURMA"), group);

    // A wholly blank sheet belongs to no exam; the roster of numbered rows has no class.
    r.kind = forms::PrintKind::WhollyBlank;
    auto blank = SheetPrint::prepare(r, notifier);
    QVERIFY(blank.ok());
    QCOMPARE(blank.value().value("TITULO"), QString());
    QCOMPARE(blank.value().value("TURMA"), QString());
}

// The QR payload is four CRLF-terminated lines: the student number, the sheet name, "A4" and the
// form reference. Blank-number prints put "branco" in place of the number. Wholly blank prints put
// it in place of the sheet name as well. With student index 1, the number is "0000002".
void TestSheetPrint::qrCarriesTheStudent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("payload");
    QTest::newRow("personalised") << int(forms::PrintKind::Personalised)
                                  << "0000002\r\nProva_B\r\nA4\r\nA4R120\r\n";
    QTest::newRow("blank number") << int(forms::PrintKind::BlankNumber)
                                  << "branco\r\nProva_B\r\nA4\r\nA4R120\r\n";
    QTest::newRow("wholly blank") << int(forms::PrintKind::WhollyBlank)
                                  << "branco\r\nbranco\r\nA4\r\nA4R120\r\n";
}

void TestSheetPrint::qrCarriesTheStudent()
{
    QFETCH(int, kind);
    QFETCH(QString, payload);
    const MemTable rows = roster(3);
    RecordingNotifier notifier;
    auto prepared = SheetPrint::prepare(request(forms::PrintKind(kind), &rows), notifier);
    QVERIFY(prepared.ok());
    SheetPrint print = prepared.value();
    print.setStudent(1);
    // Pictures are fetched by the layout object's name, and the QR answers to "imaQR" for the
    // current student.
    const QImage image = print.picture(QStringLiteral("imaQR"));
    auto expected = forms::qrImage(payload);
    QVERIFY(expected.ok());
    QVERIFY(!image.isNull());
    // The image must match forms::qrImage of the expected payload exactly, pixel for pixel.
    QCOMPARE(image, expected.value());
    // A name with no picture behind it gives a null image rather than an error.
    QVERIFY(print.picture(QStringLiteral("logo")).isNull());
}

// On an A5 form with twoUpOrder, the rows are reordered so that page n holds students n and n plus
// half the count. The same request on an A4 form keeps roster order.
void TestSheetPrint::twoUpOnlyOnA5()
{
    const MemTable rows = roster(4);
    RecordingNotifier notifier;
    SheetPrintRequest a5 = request(forms::PrintKind::Personalised, &rows, QStringLiteral("A5Q"));
    a5.twoUpOrder = true;
    auto stacked = SheetPrint::prepare(a5, notifier);
    QVERIFY(stacked.ok());
    // Four sheets, two to a page: page one holds students 1 and 3, page two 2 and 4.
    QStringList names;
    for (int row = 0; row < 4; ++row)
        names << stacked.value().students().text(row, u"nome");
    QCOMPARE(names, (QStringList{"Aluno 1", "Aluno 3", "Aluno 2", "Aluno 4"}));

    // The copy changes only the form type, so the different order comes from the paper alone.
    SheetPrintRequest a4 = a5;
    a4.form.tp = QStringLiteral("A4Q");
    auto plain = SheetPrint::prepare(a4, notifier);
    QVERIFY(plain.ok());
    QCOMPARE(plain.value().students().text(1, u"nome"), QStringLiteral("Aluno 2"));
}

// A one-band layout over the source XCADA, 297 tall on an A4 page with no margins, so each student
// fills one page. It holds a text of [CV] and the imaQR picture. prepareReport walks the rows of
// print.sources() and asks print.callbacks() for values and pictures, so each page must see its
// own row.
void TestSheetPrint::eachPageAnswersForItsStudent()
{
    const QByteArray json =
        R"({"page": {"size": "A4", "margins": {"left": 0, "top": 0, "right": 0, "bottom": 0}},
        "bands": [{"type": "masterData", "source": "XCADA", "height": 297, "objects": [
            {"type": "text", "rect": [10, 10, 150, 8], "text": "[CV]"},
            {"type": "picture", "name": "imaQR", "rect": [160, 10, 30, 30]}]}]})";
    auto layout = report::parseLayout(json);
    QVERIFY2(layout.ok(), qPrintable(layout.error()));
    const MemTable rows = roster(3);
    RecordingNotifier notifier;
    auto prepared = SheetPrint::prepare(request(forms::PrintKind::Personalised, &rows), notifier);
    QVERIFY(prepared.ok());
    SheetPrint print = prepared.value();
    auto pages = report::prepareReport(layout.value(), print.sources(), print.callbacks());
    QVERIFY2(pages.ok(), qPrintable(pages.error()));
    // Three students give three pages, each with exactly the text and the picture.
    QCOMPARE(pages.value().pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QList<report::DrawCommand>& commands = pages.value().page(page).commands;
        QCOMPARE(commands.size(), 2);
        // Page 0 is student 1, whose head text is "Aluno Aluno 1".
        QCOMPARE(commands.at(0).text, QStringLiteral("Aluno Aluno %1").arg(page + 1));
        // The expected payload pads page+1 to seven digits, as the roster numbers are.
        auto expected = forms::qrImage(
            QStringLiteral("%1\r\nProva_B\r\nA4\r\nA4R120\r\n").arg(page + 1, 7, 10, QLatin1Char('0')));
        QVERIFY(expected.ok());
        QCOMPARE(commands.at(1).image, expected.value());
    }
}

QTEST_GUILESS_MAIN(TestSheetPrint)
#include "tst_sheetprint.moc"
