/*
 * Drives the reading diagnostics widgets through Qt Test: the template panel that lists a
 * template's header, regions and grains, the corner panel that crops four views around a sheet's
 * corner points, and the QR test window that decodes a sheet image. initTestCase loads one shipped
 * template, synthesises one clean sheet and makes a white image of the same size, and every other
 * slot reads these shared members. Tests that change a template work on a copy, so the shared one
 * stays as loaded. Image files go into a temporary directory that lasts as long as the test
 * object.
 */
#include "core/notify/RecordingNotifier.h"
#include "gui/reading/diagnostics/CornerPanel.h"
#include "gui/reading/diagnostics/QrTestWindow.h"
#include "gui/reading/diagnostics/TemplatePanel.h"
#include "support/SheetSynth.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::reading;
using namespace corvela::test;

namespace {

// Shipped form that both the template and the synthesised sheet come from; the QR tests expect it
// as the last decoded line.
const QString kForm = QStringLiteral("A5Q_R60");
// Seed for the sheet synthesiser; initTestCase requires that it is not a held-out seed.
constexpr quint32 kSeed = 402;

// Header fields the template panel shows, each compared against row 0 of memPadrao.
const QStringList kHeaderFields{QStringLiteral("graoW"), QStringLiteral("graoH"), QStringLiteral("dpi"),
                                QStringLiteral("n"),     QStringLiteral("t"),     QStringLiteral("nt"),
                                QStringLiteral("q"),     QStringLiteral("nq"),    QStringLiteral("p"),
                                QStringLiteral("np"),    QStringLiteral("e"),     QStringLiteral("ne")};

// Collects the shown text of every cell in column c; c must name an existing column and every cell
// must hold an item.
QStringList column(const QTableWidget* grid, int c)
{
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->item(row, c)->text();
    return values;
}

// Renders an integer field of every row as decimal text, so it compares directly with what
// column() reads from a grid.
QStringList intColumn(const MemTable& table, const char* field)
{
    QStringList values;
    for (int row = 0; row < table.rowCount(); ++row)
        values << QString::number(table.integer(row, QString::fromLatin1(field)));
    return values;
}

// Finds a grid column by its header caption; -1 when no header matches, which the regions test
// uses to prove a field is not shown.
int columnOf(const QTableWidget* grid, const QString& caption)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->text() == caption)
            return c;
    return -1;
}

// Returns the saved file's path, or an empty string when saving fails, so callers check the result
// with isEmpty.
QString savePng(const QTemporaryDir& dir, const QImage& image, const QString& name)
{
    const QString path = dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

} // namespace

// QTEST_MAIN runs each private slot in turn, with initTestCase once before the others.
class TestReadingDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void templatePanelDefaultsBeforeATemplate();
    void templatePanelShowsTheHeaderAndRegions();
    void missingHeaderFieldsKeepTheirValues();
    void doubleClickLoadsTheRegionsGrains();
    void damagedGrainsClearTheGrid();

    void cornerViewsCropAroundEachCorner_data();
    void cornerViewsCropAroundEachCorner();
    void cantoSwitchGatesTheWarpViews();
    void cornerButtonsEmitTheirSignals_data();
    void cornerButtonsEmitTheirSignals();

    void qrWindowDecodesASheetFile();
    void qrWindowTurnsYellowOnABlankImage();
    void qrWindowRejectsAMissingFile();
    void topLeftOfASheet();
    void topLeftOfABlankImageTellsTheOperator();

private:
    // Loaded once from the shipped form; tests copy it before changing it.
    templates::ReadingTemplate m_tpl;
    SynthSheet m_sheet;
    // All-white image of the sheet's size, with no QR code on it.
    QImage m_blank;
    QTemporaryDir m_dir;
};

void TestReadingDiagnostics::initTestCase()
{
    // Held-out seeds are kept out of the tests, so the fixed seed must not be one.
    QVERIFY(!heldOutSeed(kSeed));
    QVERIFY(m_dir.isValid());
    m_tpl = shippedTemplate(kForm);
    // Both a header row and more than one region are needed, or the panel tests would compare
    // empty tables.
    QVERIFY(!m_tpl.memPadrao.isEmpty());
    QVERIFY(m_tpl.memModelo.rowCount() > 1);
    auto sheet = synthesiseSheet({shippedForm(kForm), kSeed, SheetKind::Clean});
    QVERIFY2(sheet, qPrintable(sheet.error()));
    m_sheet = sheet.value();
    // The blank page has the sheet's size so that only its content differs from the good image.
    m_blank = QImage(m_sheet.image.size(), QImage::Format_RGB32);
    m_blank.fill(Qt::white);
}

// Without a template the header shows 15, 10 and 200 and both grids are empty.
void TestReadingDiagnostics::templatePanelDefaultsBeforeATemplate()
{
    TemplatePanel panel;
    QCOMPARE(panel.headerValue(QStringLiteral("graoW")), QStringLiteral("15"));
    QCOMPARE(panel.headerValue(QStringLiteral("graoH")), QStringLiteral("10"));
    QCOMPARE(panel.headerValue(QStringLiteral("dpi")), QStringLiteral("200"));
    QCOMPARE(panel.regionsGrid()->rowCount(), 0);
    QCOMPARE(panel.grainsGrid()->rowCount(), 0);
    // A null template is accepted and leaves the defaults in place.
    panel.setTemplate(nullptr);
    QCOMPARE(panel.headerValue(QStringLiteral("graoW")), QStringLiteral("15"));
}

void TestReadingDiagnostics::templatePanelShowsTheHeaderAndRegions()
{
    TemplatePanel panel;
    panel.setTemplate(&m_tpl);
    for (const QString& field : kHeaderFields)
        QCOMPARE(panel.headerValue(field), QString::number(m_tpl.memPadrao.integer(0, field)));

    const QTableWidget* regions = panel.regionsGrid();
    QCOMPARE(regions->rowCount(), m_tpl.memModelo.rowCount());
    // The objetos field is kept out of the regions grid.
    QCOMPARE(columnOf(regions, QStringLiteral("objetos")), -1);
    // Each field's column is found by caption, so the grid may order its columns freely, but the
    // rows must follow memModelo's order.
    for (const char* field : {"ordem", "L", "T", "W", "H"})
        QCOMPARE(column(regions, columnOf(regions, QString::fromLatin1(field))),
                 intColumn(m_tpl.memModelo, field));
}

// A template whose header lacks the points and writing areas leaves what the previous one showed.
void TestReadingDiagnostics::missingHeaderFieldsKeepTheirValues()
{
    // The first template marks the four fields with 7 and q with 33, so a leftover value can be
    // told apart from a fresh one.
    templates::ReadingTemplate first = m_tpl;
    for (const char* field : {"p", "np", "e", "ne"})
        first.memPadrao.setValue(0, QString::fromLatin1(field), 7);
    first.memPadrao.setValue(0, u"q", 33);

    templates::ReadingTemplate second = m_tpl;
    QList<FieldDef> fields;
    QVariantList values;
    // Rebuilds memPadrao without p, np, e and ne, so those fields are absent rather than zero, and
    // gives q the new value 44.
    for (int f = 0; f < m_tpl.memPadrao.fieldCount(); ++f) {
        const FieldDef& def = m_tpl.memPadrao.fields().at(f);
        if (QStringList{"p", "np", "e", "ne"}.contains(def.name))
            continue;
        fields << def;
        values << (def.name == u"q" ? QVariant(44) : m_tpl.memPadrao.value(0, f));
    }
    // A fresh MemTable with only the kept field definitions, filled with the one row gathered
    // above.
    second.memPadrao = MemTable(fields);
    second.memPadrao.appendRow(values);

    TemplatePanel panel;
    panel.setTemplate(&first);
    panel.setTemplate(&second);
    // q exists in both templates, so 44 replaces 33; the four missing fields still show the first
    // template's 7.
    QCOMPARE(panel.headerValue(QStringLiteral("q")), QStringLiteral("44"));
    for (const char* field : {"p", "np", "e", "ne"})
        QCOMPARE(panel.headerValue(QString::fromLatin1(field)), QStringLiteral("7"));
}

void TestReadingDiagnostics::doubleClickLoadsTheRegionsGrains()
{
    // Row of the region numbered kQuestionBase + 2 in memModelo, which is also its row in the
    // regions grid.
    const int row = m_tpl.findRegion(templates::kQuestionBase + 2);
    QVERIFY(row >= 0);
    templates::ReadingTemplate expected = m_tpl;
    // abreObj on a copy fills memObj with that region's grains; this is what the grid must show.
    QVERIFY(expected.abreObj(row));
    QVERIFY(expected.memObj.rowCount() > 1);

    TemplatePanel panel;
    // The panel is sized, shown and exposed so the mouse events reach a laid-out viewport.
    panel.resize(900, 700);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setTemplate(&m_tpl);
    QTableWidget* regions = panel.regionsGrid();
    QTableWidgetItem* item = regions->item(row, 0);
    // Scrolled into view first, since visualItemRect of a row below the fold would lie outside the
    // viewport.
    regions->scrollToItem(item);
    const QPoint at = regions->visualItemRect(item).center();
    const QTableWidget* grains = panel.grainsGrid();
    // A single click only selects the row; the grains grid stays empty until a double click.
    QTest::mouseClick(regions->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(grains->rowCount(), 0);
    QTest::mouseDClick(regions->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(grains->rowCount(), expected.memObj.rowCount());
    for (const char* field : {"id", "left", "top"})
        QCOMPARE(column(grains, columnOf(grains, QString::fromLatin1(field))),
                 intColumn(expected.memObj, field));
    QVERIFY(panel.errorText().isEmpty());
    // Browsing grains here leaves the reader's own template where it was.
    QCOMPARE(m_tpl.memObj.rowCount(), 0);

    // A new template starts with no region chosen, even one the reader has opened a region of.
    panel.setTemplate(&expected);
    // setTemplate clears the grains grid even though expected already has memObj filled.
    QCOMPARE(grains->rowCount(), 0);
}

void TestReadingDiagnostics::damagedGrainsClearTheGrid()
{
    templates::ReadingTemplate damaged = m_tpl;
    const int good = damaged.findRegion(templates::kQuestionBase + 1);
    const int bad = damaged.findRegion(templates::kQuestionBase + 2);
    QVERIFY(good >= 0 && bad >= 0);
    // Replaces one region's objetos with bytes that are not a packed table, so opening its grains
    // fails.
    damaged.memModelo.setValue(bad, u"objetos", QByteArray("not a table image"));

    TemplatePanel panel;
    panel.setTemplate(&damaged);
    // A good region fills the grid first, so the check below shows the failure emptied it.
    panel.showGrains(good);
    QVERIFY(panel.grainsGrid()->rowCount() > 0);
    panel.showGrains(bad);
    QCOMPARE(panel.grainsGrid()->rowCount(), 0);
    QVERIFY(!panel.errorText().isEmpty());
    // rowCount is one past the last row, an index with no region, which also empties the grid and
    // sets an error.
    panel.showGrains(damaged.memModelo.rowCount());
    QCOMPARE(panel.grainsGrid()->rowCount(), 0);
    QVERIFY(!panel.errorText().isEmpty());
    // A later good region clears the error text again.
    panel.showGrains(good);
    QVERIFY(panel.errorText().isEmpty());
}

// Each corner gets a 30-pixel square of its own colour centred on its point; a view shows its own
// colour where the point falls inside the view and none of the other corners' colours.
void TestReadingDiagnostics::cornerViewsCropAroundEachCorner_data()
{
    // size of the test image, the four corner points and where each point must appear inside its
    // cropped view.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("points"); // top-left, top-right, bottom-right, bottom-left
    QTest::addColumn<QList<QPoint>>("inView"); // where each point lands in its view

    // A point far from every edge appears at the view's centre, (75, 75).
    const QPoint centre(75, 75);
    QTest::newRow("inside") << QSize(1000, 800)
                            << QList<QPoint>{{200, 150}, {800, 160}, {790, 650}, {210, 640}}
                            << QList<QPoint>{centre, centre, centre, centre};
    // Near the edges the view stays inside the image instead of staying centred.
    QTest::newRow("at the edges") << QSize(1000, 800)
                                  << QList<QPoint>{{10, 20}, {990, 5}, {995, 790}, {3, 797}}
                                  << QList<QPoint>{{10, 20}, {140, 5}, {145, 140}, {3, 147}};
}

void TestReadingDiagnostics::cornerViewsCropAroundEachCorner()
{
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QPoint>, inView);
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::magenta};

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        for (int i = 0; i < 4; ++i)
            painter.fillRect(QRect(points.at(i) - QPoint(15, 15), QSize(31, 31)), colours.at(i));
    }
    // Corners takes the bottom-left point before the bottom-right one, while View(i) is checked
    // against points[i], so the views run top-left, top-right, bottom-right, bottom-left.
    const Corners corners{points.at(0), points.at(1), points.at(3), points.at(2)};

    CornerPanel panel;
    panel.showCorners(image, corners);
    for (int i = 0; i < 4; ++i) {
        const QImage view = panel.view(CornerPanel::View(i));
        QCOMPARE(view.size(), QSize(CornerPanel::kViewSide, CornerPanel::kViewSide));
        // The point's own colour must be at the expected place, e.g. with a 150-pixel view the
        // corner at (990, 5) gives a crop starting at x = 850, so it lands at (140, 5).
        QCOMPARE(QColor(view.pixel(inView.at(i))), colours.at(i));
        // Every pixel is scanned, so a crop that reaches another corner's square fails.
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x) {
                const QColor seen(view.pixel(x, y));
                for (int other = 0; other < 4; ++other)
                    if (other != i && seen == colours.at(other))
                        QFAIL(qPrintable(QStringLiteral("view %1 shows corner %2").arg(i).arg(other)));
            }
    }
}

void TestReadingDiagnostics::cantoSwitchGatesTheWarpViews()
{
    QImage red(400, 400, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(400, 400, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // Points 20 pixels inside a 400-pixel image, so the bottom-left view's centre falls on the
    // image.
    const Corners corners{{20, 20}, {380, 20}, {20, 380}, {380, 380}};

    CornerPanel panel;
    // The canto switch starts on.
    QVERIFY(panel.cantoOn());
    panel.showWarpCorners(red, corners);
    QCOMPARE(QColor(panel.view(CornerPanel::BottomLeft).pixel(75, 75)), QColor(Qt::red));

    // With the switch off, showWarpCorners leaves the views as they were, so they still show red
    // from the earlier call.
    panel.setCantoOn(false);
    panel.showWarpCorners(blue, corners);
    QCOMPARE(QColor(panel.view(CornerPanel::BottomLeft).pixel(75, 75)), QColor(Qt::red));
    // The original's corners are asked for explicitly and shown whatever the switch says.
    panel.showCorners(blue, corners);
    // showCorners ignores the switch and replaces the views with blue.
    QCOMPARE(QColor(panel.view(CornerPanel::BottomLeft).pixel(75, 75)), QColor(Qt::blue));
}

void TestReadingDiagnostics::cornerButtonsEmitTheirSignals_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("signal");
    // The int is the position of the expected signal in the spy list of the test.
    QTest::newRow("ver cantos original") << QStringLiteral("ver cantos original") << 0;
    QTest::newRow("desintorta") << QStringLiteral("desintorta") << 1;
    QTest::newRow("cortaDesintorta") << QStringLiteral("cortaDesintorta") << 2;
    QTest::newRow("RetanguloBordas") << QStringLiteral("RetanguloBordas") << 3;
    QTest::newRow("ver Cartao") << QStringLiteral("ver Cartao") << 4;
}

void TestReadingDiagnostics::cornerButtonsEmitTheirSignals()
{
    QFETCH(QString, caption);
    QFETCH(int, signal);
    CornerPanel panel;
    // Spies are held by pointer because a QSignalSpy is a QObject and cannot be copied into a
    // list.
    QList<std::shared_ptr<QSignalSpy>> spies{
        std::make_shared<QSignalSpy>(&panel, &CornerPanel::verCantosOriginal),
        std::make_shared<QSignalSpy>(&panel, &CornerPanel::desintorta),
        std::make_shared<QSignalSpy>(&panel, &CornerPanel::cortaDesintorta),
        std::make_shared<QSignalSpy>(&panel, &CornerPanel::retanguloBordas),
        std::make_shared<QSignalSpy>(&panel, &CornerPanel::verCartao)};
    QPushButton* button = nullptr;
    // The button is found by its caption; the last match wins.
    for (QPushButton* b : panel.findChildren<QPushButton*>())
        if (b->text() == caption)
            button = b;
    QVERIFY(button);
    button->click();
    // Exactly one signal fires, the one at the same position as the clicked caption.
    for (int i = 0; i < spies.size(); ++i)
        QCOMPARE(spies.at(i)->count(), i == signal ? 1 : 0);
}

void TestReadingDiagnostics::qrWindowDecodesASheetFile()
{
    const QString path = savePng(m_dir, m_sheet.image, QStringLiteral("sheet.png"));
    QVERIFY(!path.isEmpty());
    QrTestWindow window;
    // load only reads the file; the QR button runs the decode.
    QVERIFY(window.load(path));
    window.qrButton()->click();
    // The memo holds the decoded lines: the sheet's number first, then the type, and the form
    // last.
    const QStringList lines = window.memoText().split(u'\n');
    QVERIFY2(lines.size() >= 4, qPrintable(window.memoText()));
    QCOMPARE(lines.at(0), m_sheet.number);
    QCOMPARE(lines.at(1), QStringLiteral("Prova_A"));
    QCOMPARE(lines.last(), kForm);
    QCOMPARE(window.statusText(), QStringLiteral("ok"));
    QVERIFY(!window.memoWarned());
    // The corner text must be a plain decimal number and the time text must show vz=0 and a whole
    // count of milliseconds.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(window.cornerText()).hasMatch());
    QVERIFY2(QRegularExpression(QStringLiteral("^vz=0 - \\d+ milesecs$")).match(window.timeText()).hasMatch(),
             qPrintable(window.timeText()));
}

// A blank image after a good one: the old text must not linger as if it had been read.
void TestReadingDiagnostics::qrWindowTurnsYellowOnABlankImage()
{
    // The good and blank images are saved as separate files so the same window can load both in
    // turn.
    const QString sheet = savePng(m_dir, m_sheet.image, QStringLiteral("good.png"));
    const QString blank = savePng(m_dir, m_blank, QStringLiteral("blank.png"));
    QrTestWindow window;
    QVERIFY(window.load(sheet));
    QVERIFY(window.decode());
    QVERIFY(window.load(blank));
    // A failed decode returns false, flags the memo and empties memo, status and corner text, so
    // nothing from the good sheet remains.
    QVERIFY(!window.decode());
    QVERIFY(window.memoWarned());
    QVERIFY(window.memoText().isEmpty());
    QVERIFY(window.statusText().isEmpty());
    QVERIFY(window.cornerText().isEmpty());
    // The time line is still written, with the same vz=0 prefix, after a failed decode.
    QVERIFY(window.timeText().startsWith(QStringLiteral("vz=0 - ")));
    // Decoding the good sheet again lifts the warning.
    QVERIFY(window.load(sheet));
    QVERIFY(window.decode());
    QVERIFY(!window.memoWarned());
}

void TestReadingDiagnostics::qrWindowRejectsAMissingFile()
{
    QrTestWindow window;
    // A path that does not exist fails to load.
    QVERIFY(!window.load(m_dir.filePath(QStringLiteral("missing.png"))));
    const QString notImage = m_dir.filePath(QStringLiteral("text.png"));
    // A file with a png name but text content also fails to load.
    QFile file(notImage);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    QVERIFY(!window.load(notImage));
    // After the failed loads, decoding fails and flags the memo.
    QVERIFY(!window.decode());
    QVERIFY(window.memoWarned());
}

void TestReadingDiagnostics::topLeftOfASheet()
{
    QrTestWindow window;
    RecordingNotifier notifier;
    // decodeTopLeft reads the passed image directly, with no file, and reports problems to the
    // passed notifier.
    const QStringList lines = window.decodeTopLeft(m_sheet.image, notifier).split(u'\n');
    QVERIFY(lines.size() >= 4);
    QCOMPARE(lines.at(0), m_sheet.number);
    QCOMPARE(lines.last(), kForm);
    // The returned text is also what the memo shows.
    QCOMPARE(window.memoText().split(u'\n'), lines);
    // A successful read tells the operator nothing.
    QVERIFY(notifier.entries().isEmpty());
}

void TestReadingDiagnostics::topLeftOfABlankImageTellsTheOperator()
{
    QrTestWindow window;
    RecordingNotifier notifier;
    // On a blank image the result is empty and exactly one modal aviso is raised, with the text
    // and caption below.
    QVERIFY(window.decodeTopLeft(m_blank, notifier).isEmpty());
    const auto modal = notifier.entries(RecordingNotifier::Kind::AvisoModal);
    QCOMPARE(modal.size(), 1);
    QCOMPARE(modal.at(0).text, QStringLiteral("não le QRcode"));
    QCOMPARE(modal.at(0).caption, QStringLiteral("tente outra imagem"));
    QVERIFY(window.memoWarned());
}

// Generates main, which creates the QApplication the widgets need before running the slots.
QTEST_MAIN(TestReadingDiagnostics)
#include "tst_readingdiagnostics.moc"
