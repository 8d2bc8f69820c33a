/*
 * End-to-end tests of printing answer sheets to PDF and reading them back. Helpers find a shipped
 * form, rasterise a PDF page onto white paper, store a form and its reading template as
 * provisioning does, and count dark pixels inside a rectangle given in millimetres. The tests
 * print a personalised class and decode each page's QR, and check that test marks land on the
 * reading template's grains. They also count draw commands as blank-number columns are dropped,
 * and follow a booklet row from printing through a degraded scan into the batch table. Tests that
 * need the database skip unless initTestCase started it and created the catalogue.
 */
#include "core/batch/BatchStore.h"
#include "core/batch/ProjectBatch.h"
#include "core/codecs/PackedBlob.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/demo/MarkPainter.h"
#include "core/demo/SheetDegrade.h"
#include "core/forms/SheetLayout.h"
#include "core/forms/ShippedForms.h"
#include "core/notify/RecordingNotifier.h"
#include "core/printing/SheetPdf.h"
#include "core/printing/SheetPrint.h"
#include "core/project/OpenedProject.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetSet.h"
#include "core/reading/session/ReadingSession.h"
#include "core/report/LayoutJson.h"
#include "core/report/ReportExport.h"
#include "core/report/ReportPreparer.h"
#include "core/templates/TemplateBuilder.h"
#include "core/templates/TemplatePackage.h"
#include "core/templates/TemplateStore.h"
#include "support/DatabaseTestCase.h"
#include "support/QrDecode.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;

namespace {

// There are two keys: projectKey packs project sheets, and reportKey packs layouts and reading
// templates. The store and storeForm must use the same reportKey.
const QByteArray projectKey = QByteArrayLiteral("chave dos projetos");
const QByteArray reportKey = QByteArrayLiteral("chave dos modelos");
const QString rosterTable = QStringLiteral("cad_turma");
// Used to convert millimetre rectangles to pixels at a given dpi.
constexpr double MmPerInch = 25.4;

// Returns the first shipped form with the given tp and t, skipping four-per-page and essay
// variants. It returns nullptr when none matches, so every caller checks the result.
const forms::ShippedForm* shippedForm(const QString& tp, const QString& t)
{
    for (const forms::ShippedForm& form : forms::shippedForms())
        if (form.tp() == tp && form.t() == t && !form.fourPerPage && !form.geometry.essay)
            return &form;
    return nullptr;
}

QImage renderPdfPage(QPdfDocument& pdf, int page, int dpi)
{
    const QSizeF points = pdf.pagePointSize(page);
    // The page comes back transparent where nothing is printed: paper is white.
    const QImage rendered = pdf.render(page, (points * dpi / 72.0).toSize());
    QImage paper(rendered.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, rendered);
    painter.end();
    // Converting to greyscale lets callers threshold qGray directly.
    return paper.convertToFormat(QImage::Format_Grayscale8);
}

// The shipped form and its reading template stored as provisioning stores them, owner "geral".
bool storeForm(templates::TemplateStore& store, const forms::ShippedForm& form)
{
    // generateForm yields both the printable layout and the reading template. If it fails, the
    // function returns false before writing anything to the store.
    auto generated = templates::generateForm(form);
    if (!generated)
        return false;
    templates::TemplateRow row;
    row.cod = QStringLiteral("geral");
    row.caso = QStringLiteral("folha");
    row.nome = form.name;
    row.ref = form.ref;
    row.mx = form.mx();
    row.b = form.b();
    row.t = form.t();
    row.tp = form.tp();
    row.pp = form.pp();
    // The layout is packed under kPackageEntry with reportKey, matching what the store later
    // unpacks when printing.
    row.massa = packed::pack(generated.value().layout, reportKey, templates::kPackageEntry);
    // The && stops early, so the reading template (padrao) is saved only after the template row
    // was saved.
    return store.saveTemplate(row).ok() &&
           store.savePadrao(form.ref, templates::packTemplate(generated.value().readingTemplate, reportKey))
               .ok();
}

// Pixels darker than mid-grey inside a rectangle given in millimetres of the page.
int inkIn(const QImage& page, const QRectF& mm, int dpi)
{
    // Pixels per millimetre; at 200 dpi that is 200 / 25.4 ≈ 7.87.
    const double px = dpi / MmPerInch;
    const QRect area(QPointF(mm.left() * px, mm.top() * px).toPoint(),
                     QPointF(mm.right() * px, mm.bottom() * px).toPoint());
    int dark = 0;
    // Both rectangle edges are counted, and a pixel counts as ink when its grey level is below
    // 128.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

} // namespace

class TestSheetPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void personalisedPdfCarriesEachStudent();
    void printedMarksSitOnTheTemplateGrains_data();
    void printedMarksSitOnTheTemplateGrains();
    void blankSheetShowsTheRosterDigits();
    void bookletRowFollowsTheProject_data();
    void bookletRowFollowsTheProject();

private:
    // m_db is declared first, so it is constructed before the two references below bind to its
    // notifier and module.
    test::DatabaseTestCase m_db;
    // Holds the ini files, the PDFs and the template root folder for the whole test case.
    QTemporaryDir m_dir;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestSheetPdf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without a database the setup returns quietly. Tests marked with CORVELA_REQUIRE_DATABASE
    // then skip, while the form-only tests still run.
    if (!test::DatabaseTestCase::available())
        return;
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_db.createCatalogue());
}

// The whole path a school takes: a project with a 30-question sheet B, a roster of 40, the shipped
// A4 form in the store; the PDF has one page per student and each page's QR says who it is.
void TestSheetPdf::personalisedPdfCarriesEachStudent()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    test::SmallProject project;
    project.sheets(2)
        .points(50)
        .column(QStringLiteral("cadastro"), QStringLiteral("turma"))
        .roster(rosterTable);
    // Students are named Aluno 01 to Aluno 40, with numbers 1000 + i padded to seven digits:
    // 0001001 to 0001040.
    for (int i = 1; i <= 40; ++i)
        project.student(QStringLiteral("Aluno %1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("%1").arg(1000 + i, 7, 10, QLatin1Char('0')));
    const Status built = project.build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
    project::SheetSet sheets(test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    QVERIFY(sheets.abreFolhas(QStringLiteral("Prova"), QStringLiteral("Prova_1")));
    // Sheet 1 gets a 20-answer key and sheet 2 a 30-answer key; sheet B, printed below, is the
    // 30-question one.
    sheets.setKey(1, QString(20, u'A'));
    sheets.setKey(2, QString(30, u'B'));
    QVERIFY(sheets.gravaFolhas());

    // These main tables must exist before TemplateStore can save the form.
    QVERIFY(m_db.createMainTables({QStringLiteral("relatoriosON"), QStringLiteral("padrao")}));
    const forms::ShippedForm* form = shippedForm(QStringLiteral("A4Q"), QStringLiteral("R"));
    QVERIFY(form);
    templates::TemplateStore store(test::installationContext(
        *m_module, m_notifier, {.reportKey = reportKey, .rootFolder = m_dir.path()}));
    QVERIFY(storeForm(store, *form));

    Settings settings(m_dir.filePath(QStringLiteral("corvela.ini")));
    printing::SheetPdfRequest request;
    request.projr = QStringLiteral("Prova_1");
    // The letter B selects the second sheet of project Prova_1.
    request.sheet = u'B';
    request.form = form->name;
    request.output = m_dir.filePath(QStringLiteral("turma.pdf"));
    auto printed = printing::printSheetsToPdf(
        test::installationContext(
            *m_module, m_notifier,
            {.settings = &settings, .clientCode = QStringLiteral("00001"), .projectKey = projectKey}),
        store, request);
    QVERIFY2(printed.ok(), qPrintable(printed.error()));
    // One page per student, so 40 pages.
    QCOMPARE(printed.value().pages, 40);

    QPdfDocument pdf;
    QCOMPARE(pdf.load(request.output), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 40);
    for (int page = 0; page < pdf.pageCount(); ++page) {
        // Each QR holds the student number, the project and sheet name, the paper and the form
        // ref, each followed by CRLF. Page 0 belongs to 0001001 because pages follow ascending
        // numbers.
        const QString expected = QStringLiteral("%1\r\nProva_B\r\nA4\r\n%2\r\n")
                                     .arg(1001 + page, 7, 10, QLatin1Char('0'))
                                     .arg(form->ref);
        QCOMPARE(test::decodeQr(renderPdfPage(pdf, page, 150)), QStringList{expected});
    }
}

void TestSheetPdf::printedMarksSitOnTheTemplateGrains_data()
{
    QTest::addColumn<QString>("tp");
    QTest::addColumn<QString>("t");
    QTest::newRow("A4 round") << "A4Q"
                              << "R";
    QTest::newRow("A4 rectangular") << "A4Q"
                                    << "";
    QTest::newRow("A5 round") << "A5Q"
                              << "R";
    QTest::newRow("A6 blank") << "A6B"
                              << "R";
}

// Test marks fill one alternative per question; on the printed page, cut to the corner marks and
// scaled to the template's image size, exactly the grain of that alternative is dark.
void TestSheetPdf::printedMarksSitOnTheTemplateGrains()
{
    QFETCH(QString, tp);
    QFETCH(QString, t);
    const forms::ShippedForm* form = shippedForm(tp, t);
    if (!form)
        QSKIP("no such shipped form");
    auto generated = templates::generateForm(*form);
    QVERIFY2(generated.ok(), qPrintable(generated.error()));
    auto sheet = forms::layoutSheet(form->geometry);
    QVERIFY(sheet.ok());
    auto layout = report::parseLayout(generated.value().layout);
    QVERIFY2(layout.ok(), qPrintable(layout.error()));

    MemTable students(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
    students.appendRow({QStringLiteral("0001001"), QStringLiteral("Ana")});
    printing::SheetPrintRequest request;
    // A form whose b() is B prints blank number fields; any other form prints personalised.
    request.kind = form->b() == u"B" ? forms::PrintKind::BlankNumber : forms::PrintKind::Personalised;
    request.form.tp = form->tp();
    request.form.mx = form->mx();
    request.form.ref = form->ref;
    request.questionCount = form->mx();
    request.students = &students;
    request.copies = 1;
    // testMarks makes the print fill one alternative per question, chosen by the dice set below.
    request.testMarks = true;
    auto prepared = printing::SheetPrint::prepare(request, m_notifier);
    QVERIFY(prepared.ok());
    printing::SheetPrint print = prepared.value();
    int throws = 0;
    QList<int> filled;
    // The dice returns (n × 3) mod 5 for throw n, giving 0, 3, 1, 4, 2, 0… and records each mark
    // so question q's filled grain is filled[q − 1].
    print.setDice([&] {
        const int mark = (throws++ * 3) % 5;
        filled.append(mark);
        return mark;
    });
    auto pages = report::prepareReport(layout.value(), print.sources(), print.callbacks());
    QVERIFY2(pages.ok(), qPrintable(pages.error()));
    const QString path = m_dir.filePath(tp + t + QStringLiteral(".pdf"));
    QVERIFY(report::writePdf(pages.value(), path, QStringLiteral("Folha de respostas")).ok());

    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    const int dpi = 200;
    const QImage page = renderPdfPage(pdf, 0, dpi);
    const double pxPerMm = dpi / MmPerInch;
    const QRectF frame = sheet.value().frame;
    // The page is cropped to the corner-mark frame in pixels, then scaled to Wima × Hima ignoring
    // aspect ratio. Grain coordinates from the reading template then apply directly.
    const QRect cut(QPointF(frame.left() * pxPerMm, frame.top() * pxPerMm).toPoint(),
                    QPointF(frame.right() * pxPerMm, frame.bottom() * pxPerMm).toPoint());
    const templates::ReadingTemplate& reading = generated.value().readingTemplate;
    const int width = reading.memPadrao.integer(0, u"Wima");
    const int height = reading.memPadrao.integer(0, u"Hima");
    const int grainW = reading.memPadrao.integer(0, u"graoW");
    const int grainH = reading.memPadrao.integer(0, u"graoH");
    const QImage normalised =
        page.copy(cut).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Each question asked the dice once, in question order.
    QCOMPARE(filled.size(), form->mx());
    templates::ReadingTemplate regions = reading;
    // Checks the first, middle and last questions. For a 20-question form these are 1, 10 and 20.
    for (int question : {1, form->mx() / 2, form->mx()}) {
        const int row = regions.findRegion(templates::kQuestionBase + question);
        QVERIFY(row >= 0);
        QVERIFY(regions.abreObj(row).ok());
        // Every question region holds five grains, one per alternative.
        QCOMPARE(regions.memObj.rowCount(), 5);
        for (int grain = 0; grain < 5; ++grain) {
            // Samples the centre of each grain, half a grain in from its top-left corner.
            const int x = regions.memObj.integer(grain, u"left") + grainW / 2;
            const int y = regions.memObj.integer(grain, u"top") + grainH / 2;
            const bool dark = qGray(normalised.pixel(x, y)) < 128;
            // Only the grain that the dice chose may be dark; the other four must stay light.
            QVERIFY2(dark == (grain == filled.at(question - 1)),
                     qPrintable(QStringLiteral("questão %1, grão %2").arg(question).arg(grain)));
        }
    }
}

// A blank form has room for the longest numbers; a roster of shorter ones prints fewer columns.
void TestSheetPdf::blankSheetShowsTheRosterDigits()
{
    const forms::ShippedForm* form = shippedForm(QStringLiteral("A4B"), QStringLiteral("R"));
    QVERIFY(form);
    // The blank A4 form reserves room for 8 digits, so 8 is the full width.
    QCOMPARE(form->geometry.digits, 8);
    auto generated = templates::generateForm(*form);
    QVERIFY(generated.ok());
    auto layout = report::parseLayout(generated.value().layout);
    QVERIFY(layout.ok());
    // Returns the number of draw commands on page 0, or -1 if preparing either the print or the
    // report fails.
    const auto drawn = [&](int digitCount) {
        printing::SheetPrintRequest request;
        request.kind = forms::PrintKind::BlankNumber;
        request.form.tp = form->tp();
        request.form.mx = form->mx();
        request.questionCount = 10;
        request.digitCount = digitCount;
        auto prepared = printing::SheetPrint::prepare(request, m_notifier);
        if (!prepared)
            return -1;
        printing::SheetPrint print = prepared.value();
        auto pages = report::prepareReport(layout.value(), print.sources(), print.callbacks());
        return pages ? int(pages.value().page(0).commands.size()) : -1;
    };
    const int all = drawn(8);
    QVERIFY(all > 0);
    // A digit count of 0 draws every column, the same as 8.
    QCOMPARE(drawn(0), all);
    // Each column left off takes its write-in box and its ten marks with it.
    QCOMPARE(drawn(7), all - 11);
    // Dropping from 8 to 4 columns removes four columns of 11 commands each: 44.
    QCOMPARE(drawn(4), all - 44);
}

void TestSheetPdf::bookletRowFollowsTheProject_data()
{
    QTest::addColumn<bool>("booklets");
    QTest::newRow("project without booklets") << false;
    QTest::newRow("project with booklets") << true;
}

// The default form has a booklet row. A project without booklets prints the sheet without it and
// reads the filled sheet without holding it for the booklet; a project with booklets prints the
// row and reads the booklet the student marked.
void TestSheetPdf::bookletRowFollowsTheProject()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    QFETCH(bool, booklets);
    // Distinct ids and names let both data rows build projects in the same database without
    // clashing.
    const int id = booklets ? 12 : 11;
    const QString proj = booklets ? QStringLiteral("Cad4") : QStringLiteral("SemCad");
    const QString projr = proj + QStringLiteral("_") + QString::number(id);
    // The roster table name follows the lower-cased project name, for example cad_cad4.
    const QString roster = QStringLiteral("cad_") + proj.toLower();
    const Status built =
        test::SmallProject(proj, id)
            .points(100)
            .column(QStringLiteral("cadastro"), proj.toLower())
            .column(QStringLiteral("fok"), booklets ? QStringLiteral("S") : QStringLiteral(""))
            .roster(roster)
            .student(
                QStringLiteral("Joana Prates"), QStringLiteral("0004321"),
                {{QStringLiteral("gr"), QStringLiteral("9")}, {QStringLiteral("sl"), QStringLiteral("B")}})
            .build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
    // ABCDE repeated 20 times gives 100 answers, one per question, cycling A to E.
    const QString key = QStringLiteral("ABCDE").repeated(20);
    {
        project::SheetSet sheets(
            test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
        QVERIFY(sheets.abreFolhas(proj, projr));
        sheets.setKey(1, key);
        QVERIFY(sheets.gravaFolhas());
    }

    // This form includes a booklet row; the test checks below that the layout has one.
    const forms::ShippedForm* form = forms::shippedForm(QStringLiteral("A4Q_R100_C4"));
    QVERIFY(form);
    QVERIFY(m_db.createMainTables({QStringLiteral("relatoriosON"), QStringLiteral("padrao")}));
    templates::TemplateStore store(test::installationContext(
        *m_module, m_notifier, {.reportKey = reportKey, .rootFolder = m_dir.path()}));
    QVERIFY(storeForm(store, *form));

    Settings settings(m_dir.filePath(proj + QStringLiteral(".ini")));
    printing::SheetPdfRequest request;
    request.projr = projr;
    request.form = form->name;
    request.output = m_dir.filePath(proj + QStringLiteral(".pdf"));
    auto printed = printing::printSheetsToPdf(
        test::installationContext(
            *m_module, m_notifier,
            {.settings = &settings, .clientCode = QStringLiteral("00001"), .projectKey = projectKey}),
        store, request);
    QVERIFY2(printed.ok(), qPrintable(printed.error()));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(request.output), QPdfDocument::Error::None);
    // Converted to RGB32 so QPainter can draw the student's marks onto the rendered page.
    QImage page = renderPdfPage(pdf, 0, demo::kSheetDpi).convertToFormat(QImage::Format_RGB32);

    const forms::SheetLayout sheet = forms::layoutSheet(form->geometry).value();
    QVERIFY(sheet.booklet);
    const QRectF bookletRow = sheet.booklet->area.united(sheet.booklet->caption);
    // Ink appears in the booklet area and its caption only when the project uses booklets.
    QCOMPARE(inkIn(page, bookletRow, demo::kSheetDpi) > 0, booklets);

    // The student marks booklet 3 where there is a row, and every question by the key.
    demo::Dice dice(7);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        demo::MarkPainter marks(painter, dice, sheet.markSize, true);
        if (booklets)
            marks.fill(sheet.booklet->centres.at(2));
        for (int q = 0; q < form->mx(); ++q)
            marks.fill(sheet.questions.at(q).centres.at(q % 5));
    }
    QTemporaryDir images;
    QVERIFY(images.isValid());
    QFile scan(images.filePath(QStringLiteral("folha.jpg")));
    QVERIFY(scan.open(QIODevice::WriteOnly));
    // The page is degraded as a 300-dpi scan and the resulting bytes are written as the image file
    // to read.
    scan.write(demo::degrade(page, demo::Degradation::Scan300, 7));
    scan.close();

    auto opened = project::openProject(
        test::installationContext(
            *m_module, m_notifier,
            {.settings = &settings, .clientCode = QStringLiteral("00001"), .projectKey = projectKey}),
        projr);
    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    // The booklet flag is derived from the project's fok column, S or empty.
    QCOMPARE(opened.value().context.booklets, booklets);
    reading::ModuleStart start;
    // The root folder is given with a trailing slash.
    start.rootFolder = m_dir.path() + u'/';
    start.expectedType = project::sheetName(proj, 1);
    start.rosterTable = roster;
    start.layout =
        batch::projectBatchLayout(opened.value().context, *opened.value().sheets, QStringLiteral("00001"));
    start.sheetIndex = 1;
    start.questionCount = form->mx();
    start.booklets = opened.value().context.booklets;
    start.reportKey = reportKey;
    QVERIFY(
        batch::BatchStore(test::installationContext(*m_module, m_notifier)).abreLote(start.layout, 1).ok());
    reading::ReadingSession session(test::installationContext(*m_module, m_notifier, {.settings = &settings}),
                                    start);
    QVERIFY(session.start().ok());
    QVERIFY(session.openFolder(images.path(), QStringLiteral("folha.jpg")).ok());
    QCOMPARE(session.readsBooklets(), booklets);
    // The stop flag is never set, so the whole folder is processed.
    const std::atomic<bool> stop = false;
    const reading::BatchOutcome outcome = session.processBatch(stop);
    // Zero held sheets shows that a project without booklets does not hold the sheet waiting for a
    // booklet mark.
    QCOMPARE(outcome.held, 0);
    QCOMPARE(outcome.saved, 1);
    // The cad column stores the booklet read: 3 followed by zeros when booklet 3 was marked,
    // otherwise ten zeros.
    QCOMPARE(
        m_db.value(QStringLiteral("select cad from ") + projr + QStringLiteral("_lote where na='0004321'"))
            .toString(),
        booklets ? QStringLiteral("3000000000") : QStringLiteral("0000000000"));
}

QTEST_MAIN(TestSheetPdf)
#include "tst_sheetpdf.moc"
