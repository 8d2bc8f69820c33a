/*
 * Tests how sheet geometry becomes a printable form and a matching reading template. layoutSheet
 * turns a FormGeometry into a SheetLayout, formLayout writes it as layout JSON, and parseLayout
 * reads it back. The tests then compare the parsed band's objects with the sheet, and some pass
 * the layout with in-memory roster and question tables through prepareReport to inspect the draw
 * commands of a page. Other tests check the shipped and extra forms, and check that
 * templates::buildTemplate places its grains on the same marks the layout prints. The
 * anonymous-namespace helpers build geometries and tables, and look up objects and commands.
 */
#include "core/forms/FormLayout.h"
#include "core/forms/SheetLayout.h"
#include "core/forms/ShippedForms.h"
#include "core/memtable/MemTable.h"
#include "core/memtable/MemTableImage.h"
#include "core/report/LayoutJson.h"
#include "core/report/ReportPreparer.h"
#include "core/templates/TemplateBuilder.h"

#include <QSet>
#include <QTest>

#include <cmath>

using namespace corvela;
using namespace corvela::forms;

// Registers FormGeometry with the meta-type system so data functions can add it as a QTest column
// and test functions can QFETCH it.
Q_DECLARE_METATYPE(corvela::forms::FormGeometry)

namespace {

// Printed and expected centres both come from the same SheetLayout, so they should agree up to
// floating-point rounding only.
constexpr double kTolerance = 1e-9;

// Returns the first object in the band with that name, or nullptr when none matches.
const report::ReportObject* findObject(const report::Band& band, const QString& name)
{
    for (const report::ReportObject& o : band.objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

// Where the engine centres each mark of a marks object, relative to its band.
QList<QPointF> printedCentres(const report::ReportObject& marks)
{
    // marks.centres holds horizontal offsets from rect's left edge, and every mark sits on the
    // rect's vertical centre; e.g. rect left 10 and centre y 5 with offsets {2, 6} give (12, 5)
    // and (16, 5).
    QList<QPointF> centres;
    for (double x : marks.centres)
        centres.append(QPointF(marks.rect.left() + x, marks.rect.center().y()));
    return centres;
}

// The marks objects a sheet must have, by name, with the centres the reader expects.
QList<std::pair<QString, QList<QPointF>>> expectedRows(const SheetLayout& sheet)
{
    // Row names follow the layout's object names: "n<column>_<digit>", "caderno", "q<ordinal>" and
    // "p<ordinal>". The caller compares the total number of rows with the band's Marks objects, so
    // any extra mark object fails the test.
    QList<std::pair<QString, QList<QPointF>>> rows;
    // Each mark of the number grid stands alone, so a column the roster does not use can be left off.
    for (const MarkGroup& column : sheet.digitColumns) {
        // Column ordinal 3, digit 7 gives "n3_7" holding the single centre column.centres.at(7),
        // so each digit column must have at least ten centres.
        for (int digit = 0; digit < 10; ++digit)
            rows.append(
                {QStringLiteral("n%1_%2").arg(column.ordinal).arg(digit), {column.centres.at(digit)}});
    }
    // The booklet row is optional and is present only when the sheet has one.
    if (sheet.booklet)
        rows.append({QStringLiteral("caderno"), sheet.booklet->centres});
    for (const MarkGroup& q : sheet.questions)
        rows.append({QStringLiteral("q%1").arg(q.ordinal), q.centres});
    for (const MarkGroup& p : sheet.pointsRows)
        rows.append({QStringLiteral("p%1").arg(p.ordinal), p.centres});
    return rows;
}

// blank is tied to the digit count, so a geometry with digits > 0 is always a blank sheet with a
// number grid. Fields not set here, such as essay and pointsRows, are set by callers when a case
// needs them.
FormGeometry geometry(Paper paper, MarkShape marks, int questions, int digits, int booklets)
{
    FormGeometry g;
    g.paper = paper;
    g.marks = marks;
    g.questions = questions;
    g.blank = digits > 0;
    g.digits = digits;
    g.booklets = booklets;
    return g;
}

// Builds the layout under the name "teste". If either formLayout or parseLayout fails, qFatal
// aborts the whole run with the error text, so callers always get a parsed layout.
report::ReportLayout parsedForm(const SheetLayout& sheet, bool fourPerPage = false)
{
    auto json = formLayout(sheet, {QStringLiteral("teste"), fourPerPage});
    if (!json)
        qFatal("%s", qPrintable(json.error()));
    auto layout = report::parseLayout(json.value());
    if (!layout)
        qFatal("%s", qPrintable(layout.error()));
    return layout.value();
}

// Row i has clock "i", label 100 + i and grupo "A"; e.g. i = 1 gives label "101" and i = 30 gives
// "130". These three-character labels starting with '1' are what onlyPrintedQuestionsShow picks
// out of the page's text.
MemTable questionRows(int count)
{
    MemTable rows({{QStringLiteral("clock"), FieldType::Text, 3},
                   {QStringLiteral("label"), FieldType::Text, 5},
                   {QStringLiteral("grupo"), FieldType::Text, 2}});
    for (int i = 1; i <= count; ++i)
        rows.appendRow({QString::number(i), QString::number(100 + i), QStringLiteral("A")});
    return rows;
}

// Roster rows: na is i padded with zeros to seven digits (1 gives "0000001") and nome is "Aluno
// i".
MemTable students(int count)
{
    MemTable rows(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
    for (int i = 1; i <= count; ++i)
        rows.appendRow(
            {QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("Aluno %1").arg(i)});
    return rows;
}

// Keeps the page's commands of one kind in drawing order.
QList<report::DrawCommand> commandsOf(const report::PreparedPage& page, report::DrawCommand::Kind kind)
{
    QList<report::DrawCommand> out;
    for (const report::DrawCommand& c : page.commands)
        if (c.kind == kind)
            out.append(c);
    return out;
}

} // namespace

class TestFormLayout : public QObject
{
    Q_OBJECT

private slots:
    // Checks that names and refs are unique and within size limits across the shipped list, and
    // that the list covers every paper and mark kind.
    void shippedFormsAreWellFormed();
    void shippedForm_data();
    void shippedForm();
    void marksAreWhereTheReaderLooks_data();
    void marksAreWhereTheReaderLooks();
    void onlyPrintedQuestionsShow_data();
    void onlyPrintedQuestionsShow();
    void headShowsTheStudentOfPersonalisedSheets_data();
    void headShowsTheStudentOfPersonalisedSheets();
    void bookletRowShowsForProjectsWithBooklets();
    void fourSheetsToAPage();
    void fourPerPageNeedsA6();
    void extraForms();
};

// A single pass records names and refs for the duplicate checks, and records whether any form is
// four-up or essay, and which type and mark combinations occur.
void TestFormLayout::shippedFormsAreWellFormed()
{
    QSet<QString> names;
    QSet<QString> refs;
    bool fourUp = false;
    bool essay = false;
    QSet<QString> kinds;
    for (const ShippedForm& form : shippedForms()) {
        QVERIFY2(!names.contains(form.name), qPrintable(form.name));
        QVERIFY2(!refs.contains(form.ref), qPrintable(form.ref));
        names.insert(form.name);
        refs.insert(form.ref);
        QVERIFY(form.name.size() <= 60);
        QVERIFY(!form.ref.isEmpty() && form.ref.size() <= 30);
        fourUp = fourUp || form.pp() == u"4";
        essay = essay || form.geometry.essay;
        // The key joins the form type with the mark column: "A5B" with "R" gives "A5BR", and a
        // form whose mark column is empty adds just "A5B".
        kinds.insert(form.tp() + form.t());
    }
    QVERIFY(fourUp);
    QVERIFY(essay);
    // Every paper, personalised and blank, round and rectangular.
    for (const char* tp : {"A4Q", "A5Q", "A6Q", "A4B", "A5B", "A6B"})
        for (const char* t : {"R", ""})
            QVERIFY2(kinds.contains(QLatin1String(tp) + QLatin1String(t)), tp);
}

// Each row carries only the index into shippedForms() and is named by the form's ref, so a failure
// names the form.
void TestFormLayout::shippedForm_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < shippedForms().size(); ++i)
        QTest::newRow(qPrintable(shippedForms().at(i).ref)) << i;
}

// First checks that the form's store columns agree with its geometry, then generates the form and
// checks its layout and reading template.
void TestFormLayout::shippedForm()
{
    QFETCH(int, index);
    const ShippedForm& form = shippedForms().at(index);
    // The store's columns say what the print panel and the form list read from them.
    QCOMPARE(paperOfFormType(form.tp()), form.geometry.paper);
    QCOMPARE(form.tp().endsWith(u'B'), form.geometry.blank);
    QCOMPARE(form.b() == u"B", form.geometry.blank);
    QCOMPARE(form.t() == u"R", form.geometry.marks == MarkShape::Round);
    QCOMPARE(form.mx(), form.geometry.questions);

    auto generated = templates::generateForm(form);
    QVERIFY2(generated, qPrintable(generated.error()));
    auto layout = report::parseLayout(generated.value().layout);
    QVERIFY2(layout, qPrintable(layout.error()));
    QCOMPARE(layout.value().name, form.name);
    QCOMPARE(layout.value().page.margins, QMarginsF());
    QCOMPARE(layout.value().bands.size(), 1);
    const report::Band& band = layout.value().bands.front();
    QCOMPARE(band.kind, report::BandKind::MasterData);
    QCOMPARE(band.source, QStringLiteral("XCADA"));
    // Assumes layoutSheet succeeds for every shipped geometry; a failure here is not reported
    // through QVERIFY.
    const SheetLayout sheet = layoutSheet(form.geometry).value();
    QCOMPARE(band.height, sheet.paper.height());
    QCOMPARE(band.columns, form.fourPerPage ? 2 : 1);
    // Whole sheets fill the page: one, or two across and two down.
    const int across = form.fourPerPage ? 2 : 1;
    QCOMPARE(layout.value().page.size.width(), across * sheet.paper.width());
    // The page height may exceed the sheets' total height by less than 2. For a four-up A6 form
    // (sheets 105 by 148), width must be exactly 210 and height must lie in [296, 298), which
    // admits 297.
    QVERIFY(layout.value().page.size.height() >= across * sheet.paper.height());
    QVERIFY(layout.value().page.size.height() < across * sheet.paper.height() + 2);

    const templates::ReadingTemplate& tpl = generated.value().readingTemplate;
    // Row 0 of memPadrao carries the form's ref, its question and digit counts, and the essay flag
    // as 1 or 0.
    QCOMPARE(tpl.memPadrao.value(0, u"nomeima").toString(), form.ref);
    QCOMPARE(tpl.memPadrao.value(0, u"q").toInt(), form.geometry.questions);
    QCOMPARE(tpl.memPadrao.value(0, u"n").toInt(), form.geometry.digits);
    QCOMPARE(tpl.memPadrao.value(0, u"e").toInt(), form.geometry.essay ? 1 : 0);
}

// Covers every shipped geometry, plus three made-up ones: blank sheets with 3 and 2 booklets, and
// an essay sheet with no questions, 6 digits and 3 points rows.
void TestFormLayout::marksAreWhereTheReaderLooks_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    for (const ShippedForm& form : shippedForms())
        QTest::newRow(qPrintable(form.ref)) << form.geometry;
    QTest::newRow("A5 blank, booklets") << geometry(Paper::A5, MarkShape::Rect, 20, 8, 3);
    QTest::newRow("A6 blank, booklets") << geometry(Paper::A6, MarkShape::Round, 10, 4, 2);
    FormGeometry essay = geometry(Paper::A5, MarkShape::Rect, 0, 6, 0);
    essay.essay = true;
    essay.pointsRows = 3;
    QTest::newRow("A5 blank essay") << essay;
}

// The first half checks each mark object's name, shape, size, visibility and centres against the
// sheet. The second half checks the reading template's grains against the same printed centres.
void TestFormLayout::marksAreWhereTheReaderLooks()
{
    QFETCH(FormGeometry, geometry);
    const SheetLayout sheet = layoutSheet(geometry).value();
    const report::ReportLayout layout = parsedForm(sheet);
    const report::Band& band = layout.bands.front();

    int marksObjects = 0;
    for (const report::ReportObject& o : band.objects)
        marksObjects += o.kind == report::ObjectKind::Marks;
    const auto rows = expectedRows(sheet);
    QCOMPARE(marksObjects, rows.size());
    for (const auto& [name, centres] : rows) {
        const report::ReportObject* marks = findObject(band, name);
        QVERIFY2(marks && marks->kind == report::ObjectKind::Marks, qPrintable(name));
        QCOMPARE(marks->markShape, geometry.marks == MarkShape::Round ? report::MarkShape::Round
                                                                      : report::MarkShape::Rectangular);
        QCOMPARE(marks->markSize, sheet.markSize);
        // A digit mark's visibility depends on its column: "n3_7" gives mid(1) = "3_7", whose part
        // before '_' is "3", so all ten marks of column 3 wait for "[DIGITO3]".
        if (name.startsWith(u'n'))
            QCOMPARE(marks->visible, QStringLiteral("[DIGITO%1]").arg(name.mid(1).section(u'_', 0, 0)));
        const QList<QPointF> printed = printedCentres(*marks);
        QCOMPARE(printed.size(), centres.size());
        for (int i = 0; i < centres.size(); ++i) {
            QVERIFY2(std::abs(printed[i].x() - centres[i].x()) < kTolerance, qPrintable(name));
            QVERIFY2(std::abs(printed[i].y() - centres[i].y()) < kTolerance, qPrintable(name));
        }
    }

    // The reading template's grains, taken back to millimetres, fall on the printed marks.
    templates::ReadingTemplate tpl = templates::buildTemplate(sheet, QStringLiteral("t"));
    // Template positions are in pixels and give each grain's top-left corner. Adding half a grain
    // gives its centre, dividing by pixels per millimetre converts it, and adding the frame's
    // top-left brings it to sheet coordinates; e.g. scale 10, left 95 and graoW 10 give (95 + 5) /
    // 10 = 10 past the frame's left edge.
    const double scale = templates::pixelsPerMm(sheet);
    const double halfW = tpl.memPadrao.value(0, u"graoW").toDouble() / 2;
    const double halfH = tpl.memPadrao.value(0, u"graoH").toDouble() / 2;
    // Each region is found by a kind's base code plus the group's ordinal. abreObj loads the
    // region's grains into memObj, one row per mark in printed order, and each grain may differ
    // from its mark by at most one pixel (1 / scale).
    const auto check = [&](int ordem, const QString& name) {
        const int region = tpl.findRegion(ordem);
        QVERIFY2(region >= 0, qPrintable(name));
        QVERIFY(tpl.abreObj(region));
        const QList<QPointF> printed = printedCentres(*findObject(band, name));
        QCOMPARE(tpl.memObj.rowCount(), printed.size());
        for (int i = 0; i < printed.size(); ++i) {
            const QPointF grain = QPointF(tpl.memObj.value(i, u"left").toDouble() + halfW,
                                          tpl.memObj.value(i, u"top").toDouble() + halfH) /
                                      scale +
                                  sheet.frame.topLeft();
            QVERIFY2(std::abs(grain.x() - printed[i].x()) <= 1 / scale, qPrintable(name));
            QVERIFY2(std::abs(grain.y() - printed[i].y()) <= 1 / scale, qPrintable(name));
        }
    };
    // Question, points and booklet regions each use their own base code; the single booklet row
    // uses ordinal 1.
    for (const MarkGroup& q : sheet.questions)
        check(templates::kQuestionBase + q.ordinal, QStringLiteral("q%1").arg(q.ordinal));
    for (const MarkGroup& p : sheet.pointsRows)
        check(templates::kPointsBase + p.ordinal, QStringLiteral("p%1").arg(p.ordinal));
    if (sheet.booklet)
        check(templates::kBookletBase + 1, QStringLiteral("caderno"));
    // Digit regions are columns, each mark printed on its own.
    for (const MarkGroup& column : sheet.digitColumns) {
        const int region = tpl.findRegion(templates::kDigitBase + column.ordinal);
        QVERIFY(region >= 0);
        QVERIFY(tpl.abreObj(region));
        QCOMPARE(tpl.memObj.rowCount(), 10);
        for (int digit = 0; digit < 10; ++digit) {
            const report::ReportObject* mark =
                findObject(band, QStringLiteral("n%1_%2").arg(column.ordinal).arg(digit));
            QVERIFY(mark);
            const QPointF printed = printedCentres(*mark).at(0);
            const QPointF grain = QPointF(tpl.memObj.value(digit, u"left").toDouble() + halfW,
                                          tpl.memObj.value(digit, u"top").toDouble() + halfH) /
                                      scale +
                                  sheet.frame.topLeft();
            QVERIFY(std::abs(grain.x() - printed.x()) <= 1 / scale);
            QVERIFY(std::abs(grain.y() - printed.y()) <= 1 / scale);
        }
    }
}

// marca is the zero-based option to fill, so the row names' C is 2 and E is 4; "-1" leaves every
// question unmarked.
void TestFormLayout::onlyPrintedQuestionsShow_data()
{
    QTest::addColumn<int>("printed");
    QTest::addColumn<QString>("marca");
    QTest::newRow("all, test mark C") << 30 << QStringLiteral("2");
    QTest::newRow("twelve, no test mark") << 12 << QStringLiteral("-1");
    QTest::newRow("one, test mark E") << 1 << QStringLiteral("4");
}

// A personalised A6 sheet with room for 30 questions, filled from a one-student roster and
// `printed` question rows. The value callback answers only MARCA, so one page is expected.
void TestFormLayout::onlyPrintedQuestionsShow()
{
    QFETCH(int, printed);
    QFETCH(QString, marca);
    const SheetLayout sheet = layoutSheet(geometry(Paper::A6, MarkShape::Round, 30, 0, 0)).value();
    const MemTable questions = questionRows(printed);
    const MemTable roster = students(1);
    report::ReportCallbacks answers;
    answers.value = [&](const QString& name) { return name == u"MARCA" ? marca : QString(); };
    auto prepared =
        report::prepareReport(parsedForm(sheet), {{"XCADA", &roster}, {"XDBq", &questions}}, answers);
    QVERIFY2(prepared, qPrintable(prepared.error()));
    QCOMPARE(prepared.value().pageCount(), 1);
    const report::PreparedPage& page = prepared.value().page(0);

    // Round marks come from the questions only on a personalised sheet, besides the examples of the
    // instructions.
    QList<report::DrawCommand> ellipses;
    // Ellipses inside the instructions rectangle are the worked examples and are left out of the
    // count.
    for (const report::DrawCommand& e : commandsOf(page, report::DrawCommand::Kind::Ellipse))
        if (!sheet.instructions.contains(e.rect))
            ellipses.append(e);
    // Only questions that have a row in XDBq draw marks, so 12 rows give 12 * kOptionsPerQuestion
    // ellipses even though the sheet has room for 30.
    QCOMPARE(ellipses.size(), printed * kOptionsPerQuestion);
    QList<QPointF> filled;
    for (const report::DrawCommand& e : ellipses)
        if (e.fill.isValid())
            filled.append(e.rect.center());
    // "-1" converts to -1, which expects no filled ellipse; any other value expects exactly one
    // filled ellipse per printed question.
    const int option = marca.toInt();
    QCOMPARE(filled.size(), option < 0 ? 0 : printed);
    // Filled ellipses are taken in drawing order, and the q-th one must sit on option `option` of
    // the q-th question group.
    for (int q = 0; q < filled.size(); ++q) {
        const QPointF expected = sheet.questions.at(q).centres.at(option);
        QVERIFY(std::abs(filled[q].x() - expected.x()) < 1e-6);
        QVERIFY(std::abs(filled[q].y() - expected.y()) < 1e-6);
    }
    // Each printed question carries its label; none past them.
    QStringList labels;
    // Labels "101" up to 100 + printed are the only three-character texts starting with '1' that
    // the page is expected to draw; with 12 rows the last is "112".
    for (const report::DrawCommand& t : commandsOf(page, report::DrawCommand::Kind::Text))
        if (t.text.startsWith(u'1') && t.text.size() == 3)
            labels << t.text;
    QCOMPARE(labels.size(), printed);
    QCOMPARE(labels.first(), QStringLiteral("101"));
    QCOMPARE(labels.last(), QString::number(100 + printed));
}

// A personalised A4 sheet with no number grid, and a blank A5 sheet whose seven-digit grid stands
// in for the student fields.
void TestFormLayout::headShowsTheStudentOfPersonalisedSheets_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    QTest::addColumn<bool>("personalised");
    QTest::newRow("A4 personalised") << geometry(Paper::A4, MarkShape::Round, 40, 0, 0) << true;
    QTest::newRow("A5 blank") << geometry(Paper::A5, MarkShape::Rect, 40, 7, 0) << false;
}

// Checks the head's texts and fonts, that unnamed objects keep clear of the question areas, the QR
// and logo pictures, and that the corner marks are solid and uncovered.
void TestFormLayout::headShowsTheStudentOfPersonalisedSheets()
{
    QFETCH(FormGeometry, geometry);
    QFETCH(bool, personalised);
    const SheetLayout sheet = layoutSheet(geometry).value();
    const report::Band band = parsedForm(sheet).bands.front();
    QStringList texts;
    for (const report::ReportObject& o : band.objects) {
        if (o.kind != report::ObjectKind::Text)
            continue;
        texts << o.text;
        // The window and the command line print with the same letters.
        QCOMPARE(o.font.family, QStringLiteral("DejaVu Sans"));
    }
    for (const char* shown : {"[TITULO]", "[ESCOLA]", "Folha [A]", "[CV]",
                              "Nome: ", "Turma: ", "Assinatura: ", "Instruções", "Certo", "Errado"})
        QVERIFY2(texts.contains(QString::fromUtf8(shown)), shown);
    QCOMPARE(texts.contains(QStringLiteral("[XCADA.nome]")), personalised);
    QCOMPARE(texts.contains(QStringLiteral("[XCADA.na]")), personalised);
    QCOMPARE(texts.contains(QStringLiteral("[TURMA]")), personalised);
    // Nothing of the head and the instructions strays onto a mark the reader samples.
    for (const report::ReportObject& o : band.objects)
        if (o.name.isEmpty() && o.kind != report::ObjectKind::Marks)
            for (const MarkGroup& q : sheet.questions)
                QVERIFY2(!o.rect.normalized().intersects(q.area), qPrintable(o.text));

    const report::ReportObject* qr = findObject(band, QStringLiteral("imaQR"));
    QVERIFY(qr && qr->kind == report::ObjectKind::Picture);
    QCOMPARE(qr->rect, sheet.qr);
    const report::ReportObject* logo = findObject(band, QStringLiteral("logo"));
    QVERIFY(logo && logo->kind == report::ObjectKind::Picture);
    QVERIFY(sheet.header.contains(logo->rect));
    // Corner marks: solid and nothing else printed over them.
    for (const QRectF& corner : sheet.cornerMarks) {
        const auto solid = std::find_if(band.objects.begin(), band.objects.end(), [&](const auto& o) {
            return o.kind == report::ObjectKind::Rectangle && o.rect == corner && o.fill == QColor(Qt::black);
        });
        QVERIFY(solid != band.objects.end());
        for (const report::ReportObject& o : band.objects)
            QVERIFY(&o == &*solid || !o.rect.normalized().intersects(corner));
    }
}

// Every object of the booklet row, and nothing else, waits for [CADERNO].
void TestFormLayout::bookletRowShowsForProjectsWithBooklets()
{
    // Four booklets on an A4 round sheet with 60 questions, so the sheet must have a booklet row.
    const SheetLayout sheet = layoutSheet(geometry(Paper::A4, MarkShape::Round, 60, 0, 4)).value();
    QVERIFY(sheet.booklet);
    const report::Band band = parsedForm(sheet).bands.front();
    const report::ReportObject* row = findObject(band, QStringLiteral("caderno"));
    QVERIFY(row && row->kind == report::ObjectKind::Marks);
    // The room spans the booklet marks and their caption, extended upward by two row pitches to
    // take in the heading above them.
    const QRectF room =
        sheet.booklet->area.united(sheet.booklet->caption).adjusted(0, -sheet.rowPitch * 2, 0, 0);
    QCOMPARE(row->visible, QStringLiteral("[CADERNO]"));
    int waiting = 0;
    for (const report::ReportObject& o : band.objects) {
        if (o.visible == u"[CADERNO]") {
            ++waiting;
            QVERIFY2(room.intersects(o.rect), qPrintable(o.text));
        }
    }
    // The heading, a number per booklet and the marks.
    QCOMPARE(waiting, 1 + 4 + 1);
}

// Five students on four-up A6 sheets should fill one A4 page (210 by 297) and spill one sheet onto
// a second page.
void TestFormLayout::fourSheetsToAPage()
{
    const SheetLayout sheet = layoutSheet(geometry(Paper::A6, MarkShape::Round, 30, 0, 0)).value();
    const MemTable questions = questionRows(30);
    const MemTable roster = students(5);
    auto prepared =
        report::prepareReport(parsedForm(sheet, true), {{"XCADA", &roster}, {"XDBq", &questions}});
    QVERIFY2(prepared, qPrintable(prepared.error()));
    QCOMPARE(prepared.value().pageCount(), 2);
    QCOMPARE(prepared.value().page(0).size, QSizeF(210, 297));
    // The top-left corner mark of each sheet, offset by the sheet's place on the page.
    QList<QPointF> corners;
    // Filled rectangles the size of the first corner mark, shifted back by that mark's place on
    // the sheet, give candidate sheet origins; e.g. a rectangle at (110, 153) with the first
    // corner at (5, 5) gives (105, 148). Other same-size rectangles add extra candidates, but only
    // presence of each origin is checked.
    for (const report::DrawCommand& r :
         commandsOf(prepared.value().page(0), report::DrawCommand::Kind::Rectangle))
        if (r.fill.isValid() && r.rect.size() == sheet.cornerMarks[0].size())
            corners.append(r.rect.topLeft() - sheet.cornerMarks[0].topLeft());
    const QList<QPointF> sheetOrigins{{0, 0}, {105, 0}, {0, 148}, {105, 148}};
    for (const QPointF& origin : sheetOrigins) {
        const bool found = std::any_of(corners.begin(), corners.end(), [&](const QPointF& c) {
            return std::abs(c.x() - origin.x()) < 1e-6 && std::abs(c.y() - origin.y()) < 1e-6;
        });
        QVERIFY2(found, qPrintable(QStringLiteral("%1,%2").arg(origin.x()).arg(origin.y())));
    }
}

// formLayout must refuse four per page for A4 and A5 sheets, returning a failed result.
void TestFormLayout::fourPerPageNeedsA6()
{
    for (Paper paper : {Paper::A4, Paper::A5}) {
        const SheetLayout sheet = layoutSheet(geometry(paper, MarkShape::Round, 10, 0, 0)).value();
        QVERIFY(!formLayout(sheet, {QStringLiteral("x"), true}));
    }
}

// Each extra form must parse and have a MasterData band on XCADA, and only "Lista Presença Foto"
// may place a "foto" object in it. After sorting, the names must be exactly the three listed.
void TestFormLayout::extraForms()
{
    auto extras = forms::extraForms();
    QVERIFY2(extras, qPrintable(extras.error()));
    QStringList names;
    for (const ExtraForm& extra : extras.value()) {
        names << extra.name;
        // value() assumes every extra layout parses; a failed parse is not reported through
        // QVERIFY2.
        const report::ReportLayout layout = report::parseLayout(extra.layout).value();
        const auto students =
            std::find_if(layout.bands.begin(), layout.bands.end(), [](const report::Band& b) {
                return b.kind == report::BandKind::MasterData && b.source == u"XCADA";
            });
        QVERIFY2(students != layout.bands.end(), qPrintable(extra.name));
        QCOMPARE(findObject(*students, QStringLiteral("foto")) != nullptr,
                 extra.name == u"Lista Presença Foto");
    }
    names.sort();
    QCOMPARE(names, (QStringList{"Filipeta", "Lista Presença", "Lista Presença Foto"}));
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestFormLayout)
#include "tst_formlayout.moc"
