/*
 * Checks the reading template that buildTemplate makes from a forms::SheetLayout, and its package
 * form. The template keeps a one-row header table memPadrao with the working-image and grain
 * sizes, and a region table memModelo with one row per region keyed by "ordem". abreObj loads a
 * region's grain table into memObj. The tests check that grains land back on the layout's mark
 * centres, that a key splits into ordinal and clock, that packTemplate and unpackTemplate
 * round-trip under the report key, and that unpackTemplate refuses damaged packages or
 * out-of-range figures with a message. initTestCase reads that key once, and the later tests share
 * it.
 */
#include "core/codecs/PackedBlob.h"
#include "core/forms/SheetLayout.h"
#include "core/memtable/MemTableImage.h"
#include "core/templates/TemplateBuilder.h"
#include "core/templates/TemplatePackage.h"
#include "support/TestFiles.h"

#include <QTest>

using namespace corvela;
using namespace corvela::templates;
using forms::FormGeometry;
using forms::MarkShape;
using forms::Paper;

// Registers FormGeometry so it can be a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(corvela::forms::FormGeometry)

namespace {

// digits above 0 makes the form blank, with digit columns. digits of 0 makes it personalised.
FormGeometry full(Paper paper, MarkShape marks, int digits, int booklets)
{
    FormGeometry g;
    g.paper = paper;
    g.marks = marks;
    g.blank = digits > 0;
    g.digits = digits;
    g.booklets = booklets;
    // Set last because questionCapacity works from g as filled so far, so paper, marks, digits and
    // booklets must already be in place.
    g.questions = forms::questionCapacity(g).value();
    return g;
}

// Sets no question count, so the essay rows keep FormGeometry's default for questions.
FormGeometry essay(Paper paper)
{
    FormGeometry g;
    g.paper = paper;
    g.essay = true;
    g.pointsRows = 3;
    g.blank = true;
    g.digits = 8;
    return g;
}

// The layout group a region of the template was made from.
const forms::MarkGroup* groupOf(const forms::SheetLayout& s, const QString& type, int ordinal)
{
    // Ordinals count from 1, as regionOrdinal returns them. The booklet has a single group, so
    // only ordinal 1 matches it.
    const QList<forms::MarkGroup>* list = nullptr;
    if (type == region::booklet)
        return s.booklet && ordinal == 1 ? &*s.booklet : nullptr;
    if (type == region::digit)
        list = &s.digitColumns;
    else if (type == region::question)
        list = &s.questions;
    else if (type == region::points)
        list = &s.pointsRows;
    // Any other type (qr, writing) leaves list null. An ordinal past either end also gives
    // nullptr, which grainsOnMarks reports as a failure.
    if (!list || ordinal < 1 || ordinal > list->size())
        return nullptr;
    return &list->at(ordinal - 1);
}

// abreObj replaces memObj on each call, so each region's table is copied out before the next row
// is opened.
QList<MemTable> grainsOf(ReadingTemplate& t)
{
    QList<MemTable> grains;
    for (int row = 0; row < t.memModelo.rowCount(); ++row) {
        if (!t.abreObj(row))
            return {};
        grains.append(t.memObj);
    }
    return grains;
}

} // namespace

class TestReadingTemplate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void grainsOnMarks_data();
    void grainsOnMarks();
    void ordinalAndClock_data();
    void ordinalAndClock();
    void question112();
    void roundTrip_data();
    void roundTrip();
    void openingRecomputesClockAndOrder();
    void olderHeaderOpens();
    void badPackages_data();
    void badPackages();
    void figuresOutsideLimits_data();
    void figuresOutsideLimits();

private:
    // Report key shared by every test. initTestCase sets it, and a failure there stops the whole
    // run before any test executes.
    QByteArray m_key;
};

void TestReadingTemplate::initTestCase()
{
    auto key = test::sourceBlobKey(QStringLiteral("report"));
    QVERIFY2(key, qPrintable(key.error()));
    m_key = key.value();
}

void TestReadingTemplate::grainsOnMarks_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    // Each paper gets five rows. Two are personalised: round with 4 booklets and rect with none.
    // Two are blank, with 7 and 10 digits. The last is an essay.
    for (Paper paper : {Paper::A4, Paper::A5, Paper::A6}) {
        const QString name = forms::paperCaption(paper);
        QTest::newRow(qPrintable(name + " round personalised")) << full(paper, MarkShape::Round, 0, 4);
        QTest::newRow(qPrintable(name + " rect personalised")) << full(paper, MarkShape::Rect, 0, 0);
        QTest::newRow(qPrintable(name + " round blank")) << full(paper, MarkShape::Round, 7, 0);
        QTest::newRow(qPrintable(name + " rect blank")) << full(paper, MarkShape::Rect, 10, 0);
        QTest::newRow(qPrintable(name + " essay")) << essay(paper);
    }
}

// Every grain, taken back to paper millimetres the way the reader samples it (around its centre),
// falls on the centre of the mark it stands for, give or take the rounding to whole pixels, and
// inside its region.
void TestReadingTemplate::grainsOnMarks()
{
    QFETCH(FormGeometry, geometry);
    const auto layout = forms::layoutSheet(geometry);
    QVERIFY2(layout, qPrintable(layout.error()));
    const forms::SheetLayout& s = layout.value();
    ReadingTemplate t = buildTemplate(s, QStringLiteral("teste"));

    // The header has exactly one row, and every header read below uses row 0.
    QCOMPARE(t.memPadrao.rowCount(), 1);
    const int grainW = t.memPadrao.integer(0, u"graoW");
    const int grainH = t.memPadrao.integer(0, u"graoH");
    const int width = t.memPadrao.integer(0, u"Wima");
    const int height = t.memPadrao.integer(0, u"Hima");
    // Pixels per millimetre, taken from the working-image width over the frame width. For example,
    // a 200 mm frame at 1000 px gives 5 px/mm. The height may then miss by one pixel (0.2 mm), and
    // each grain side by half a pixel.
    const double scale = width / s.frame.width();
    QVERIFY(qAbs(height / scale - s.frame.height()) <= 1 / scale);
    QVERIFY(qAbs(grainW / scale - s.markSize.width()) <= 0.5 / scale);
    QVERIFY(qAbs(grainH / scale - s.markSize.height()) <= 0.5 / scale);

    // previous starts at 0, so keys must be positive and strictly increasing down the rows.
    int previous = 0;
    int groups = 0;
    for (int row = 0; row < t.memModelo.rowCount(); ++row) {
        const int ordem = t.memModelo.integer(row, u"ordem");
        const QString type = t.memModelo.text(row, u"tp");
        QVERIFY(ordem > previous);
        previous = ordem;
        // The region rectangle, in working-image pixels, must lie wholly inside the Wima by Hima
        // image.
        const QRect area(t.memModelo.integer(row, u"L"), t.memModelo.integer(row, u"T"),
                         t.memModelo.integer(row, u"W"), t.memModelo.integer(row, u"H"));
        QVERIFY(QRect(0, 0, width, height).contains(area));
        QVERIFY(t.abreObj(row));
        // These regions carry no grains and are left out of the group count.
        if (type == region::qr || type == region::writing) {
            QCOMPARE(t.memObj.rowCount(), 0);
            continue;
        }
        // regionOrdinal turns the key into the 1-based group index. For example, 3012 gives
        // question 12.
        const forms::MarkGroup* group = groupOf(s, type, regionOrdinal(ordem));
        QVERIFY2(group, qPrintable(QStringLiteral("region %1").arg(ordem)));
        ++groups;
        // There is one grain per mark centre, and grain ids count from 1 in the same order as the
        // centres.
        QCOMPARE(t.memObj.rowCount(), group->centres.size());
        for (int g = 0; g < t.memObj.rowCount(); ++g) {
            QCOMPARE(t.memObj.integer(g, u"id"), g + 1);
            const int left = t.memObj.integer(g, u"left");
            const int top = t.memObj.integer(g, u"top");
            QVERIFY(area.contains(QRect(left, top, grainW, grainH)));
            // The centre in pixels is the top-left corner plus half the grain. Dividing by scale
            // and adding the frame origin gives mm. For example, left 100 with grainW 10 at 5
            // px/mm lands 21 mm right of the frame's left edge.
            const QPointF back = s.frame.topLeft() + QPointF(left + grainW / 2.0, top + grainH / 2.0) / scale;
            const QPointF mark = group->centres.at(g);
            // Rounding moves a grain by half a pixel at most: far inside one grain.
            QVERIFY2(qAbs(back.x() - mark.x()) <= 0.5 / scale + 1e-9 &&
                         qAbs(back.y() - mark.y()) <= 0.5 / scale + 1e-9,
                     qPrintable(QStringLiteral("region %1 grain %2").arg(ordem).arg(g + 1)));
        }
    }
    // Every question, digit column and points row, plus the booklet when present, must have turned
    // up as a grain-bearing region.
    const int expected =
        int(s.questions.size() + s.digitColumns.size() + s.pointsRows.size()) + (s.booklet ? 1 : 0);
    QCOMPARE(groups, expected);
    // The header echoes the geometry's counts. obs2 is "REDA" only on essays, and the fixed np or
    // nq figure depends on the same flag.
    QCOMPARE(t.memPadrao.integer(0, u"q"), geometry.questions);
    QCOMPARE(t.memPadrao.integer(0, u"n"), geometry.digits);
    QCOMPARE(t.memPadrao.integer(0, u"nt"), geometry.booklets);
    QCOMPARE(t.memPadrao.text(0, u"obs2"), geometry.essay ? QStringLiteral("REDA") : QString());
    if (geometry.essay)
        QCOMPARE(t.memPadrao.integer(0, u"np"), 11);
    else
        QCOMPARE(t.memPadrao.integer(0, u"nq"), 5);
}

void TestReadingTemplate::ordinalAndClock_data()
{
    // The data shows the key layout: the thousands choose the kind (1000 qr, 2000 digit, 3000
    // question) and the rest is the ordinal. The clock keeps only the ordinal's last two digits,
    // so 3112 gives ordinal 112 but clock 12. qr gives 0 for both.
    QTest::addColumn<int>("ordem");
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<int>("clock");
    QTest::newRow("question 12") << 3012 << 12 << 12;
    QTest::newRow("question 112") << 3112 << 112 << 12;
    QTest::newRow("question 1") << 3001 << 1 << 1;
    QTest::newRow("digit 10") << 2010 << 10 << 10;
    QTest::newRow("qr") << 1000 << 0 << 0;
}

void TestReadingTemplate::ordinalAndClock()
{
    QFETCH(int, ordem);
    QFETCH(int, ordinal);
    QFETCH(int, clock);
    QCOMPARE(regionOrdinal(ordem), ordinal);
    QCOMPARE(regionClock(ordem), clock);
}

// The review screen finds question k at key 3000 + k; for 112 that region must be question 112.
void TestReadingTemplate::question112()
{
    // A full A4 round sheet must take at least 112 questions. The count is then cut to exactly
    // 112, so key 3113 must not exist.
    FormGeometry g = full(Paper::A4, MarkShape::Round, 0, 0);
    QVERIFY(g.questions >= 112);
    g.questions = 112;
    const forms::SheetLayout s = forms::layoutSheet(g).value();
    ReadingTemplate t = buildTemplate(s, QStringLiteral("q112"));
    // findRegion returns the memModelo row for a key, or -1 when there is none.
    const int row = t.findRegion(3112);
    QVERIFY(row >= 0);
    QCOMPARE(t.memModelo.text(row, u"tp"), region::question);
    QCOMPARE(t.memModelo.integer(row, u"clock"), 12);
    QVERIFY(t.abreObj(row));
    const int grainW = t.memPadrao.integer(0, u"graoW");
    const double scale = pixelsPerMm(s);
    // Takes the first option's grain centre back to mm along x. It must sit within one mark width
    // of question 112's first centre (index 111), not merely on a question with the same clock of
    // 12.
    const double firstOption = s.frame.left() + (t.memObj.integer(0, u"left") + grainW / 2.0) / scale;
    QVERIFY(qAbs(firstOption - s.questions.at(111).centres.at(0).x()) < s.markSize.width());
    QCOMPARE(t.findRegion(3113), -1);
}

void TestReadingTemplate::roundTrip_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    QTest::newRow("A4 blank with booklets") << full(Paper::A4, MarkShape::Round, 8, 3);
    QTest::newRow("A5 rect") << full(Paper::A5, MarkShape::Rect, 0, 0);
    QTest::newRow("A6 essay") << essay(Paper::A6);
}

void TestReadingTemplate::roundTrip()
{
    QFETCH(FormGeometry, geometry);
    ReadingTemplate built = buildTemplate(forms::layoutSheet(geometry).value(), QStringLiteral("F01"));
    // packTemplate stores the template under kPackageEntry with the given key.
    const QByteArray package = packTemplate(built, m_key);
    // Opening the package under entry name "m" must fail, so the entry name is part of what unpack
    // checks.
    QVERIFY(!packed::unpack(package, m_key, QByteArrayLiteral("m")));
    auto opened = unpackTemplate(package, m_key);
    QVERIFY2(opened, qPrintable(opened.error()));
    QCOMPARE(opened.value().memPadrao, built.memPadrao);
    QCOMPARE(opened.value().memModelo, built.memModelo);
    // Header, regions and each region's grains must all come back equal to the built template.
    const QList<MemTable> grains = grainsOf(opened.value());
    QVERIFY(!grains.isEmpty());
    QCOMPARE(grains, grainsOf(built));
}

// Whatever a template stored, regions come back in key order with clock = key mod 100.
void TestReadingTemplate::openingRecomputesClockAndOrder()
{
    ReadingTemplate built = buildTemplate(forms::layoutSheet(full(Paper::A4, MarkShape::Rect, 0, 0)).value(),
                                          QStringLiteral("F01"));
    // Every stored clock is overwritten with 77 and the rows are put in descending key order.
    // Opening must restore both, giving exactly the built table.
    ReadingTemplate stored = built;
    const int clock = stored.memModelo.fieldIndex(u"clock");
    for (int row = 0; row < stored.memModelo.rowCount(); ++row)
        stored.memModelo.setValue(row, clock, 77);
    stored.memModelo.sortRows({{stored.memModelo.fieldIndex(u"ordem"), Qt::DescendingOrder}});
    auto opened = unpackTemplate(packTemplate(stored, m_key), m_key);
    QVERIFY2(opened, qPrintable(opened.error()));
    QCOMPARE(opened.value().memModelo, built.memModelo);
}

// Older templates lack the points and writing figures of the header; they open all the same.
void TestReadingTemplate::olderHeaderOpens()
{
    ReadingTemplate built = buildTemplate(forms::layoutSheet(full(Paper::A5, MarkShape::Round, 0, 0)).value(),
                                          QStringLiteral("F02"));
    // Drops the p, np, e and ne fields and copies the remaining header values into a new one-row
    // table.
    QList<FieldDef> fields;
    for (const FieldDef& field : built.memPadrao.fields())
        if (!QStringList{"p", "np", "e", "ne"}.contains(field.name))
            fields.append(field);
    MemTable header(fields);
    header.appendRow();
    for (const FieldDef& field : fields)
        header.setValue(0, field.name, built.memPadrao.value(0, field.name));
    // massa holds the region table's image, and the package is written directly under
    // kPackageEntry.
    header.setValue(0, u"massa", memtable_image::write(built.memModelo));
    auto opened = unpackTemplate(packed::pack(memtable_image::write(header), m_key, kPackageEntry), m_key);
    QVERIFY2(opened, qPrintable(opened.error()));
    // The opened header keeps only the fields it was given. A missing field reads as index -1
    // rather than being added.
    QCOMPARE(opened.value().memPadrao.fieldIndex(u"np"), -1);
    QCOMPARE(opened.value().memPadrao.integer(0, u"graoW"), built.memPadrao.integer(0, u"graoW"));
    QCOMPARE(opened.value().memModelo, built.memModelo);
}

void TestReadingTemplate::badPackages_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("otherKey");

    ReadingTemplate t = buildTemplate(forms::layoutSheet(full(Paper::A6, MarkShape::Round, 0, 0)).value(),
                                      QStringLiteral("F03"));
    // Each row's package is made here with the report key. Only the "other key" row is opened with
    // a different key.
    const QByteArray key = test::sourceBlobKey(QStringLiteral("report")).value();
    QTest::newRow("other key") << packTemplate(t, key) << true;
    // 300 pseudo-random bytes from seed 8, so the failing input is the same on every run.
    QTest::newRow("garbage") << test::pseudoRandomBytes(300, 8) << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The header image is packed without naming kPackageEntry, so it sits under another entry
    // name.
    QTest::newRow("entry m") << packed::pack(memtable_image::write(t.memPadrao), key) << false;

    // The header copy loses its Wima column, so the working-image width cannot be read.
    MemTable noWidth = t.memPadrao;
    QList<FieldDef> fields = noWidth.fields();
    fields.removeIf([](const FieldDef& f) { return f.name == u"Wima"; });
    noWidth.setFields(fields);
    QTest::newRow("header without Wima")
        << packed::pack(memtable_image::write(noWidth), key, kPackageEntry) << false;

    MemTable badRegions = t.memPadrao;
    // massa holds 40 pseudo-random bytes instead of a region table image.
    badRegions.setValue(0, u"massa", test::pseudoRandomBytes(40, 2));
    QTest::newRow("regions unreadable")
        << packed::pack(memtable_image::write(badRegions), key, kPackageEntry) << false;

    MemTable twoHeaders = t.memPadrao;
    twoHeaders.setValue(0, u"massa", memtable_image::write(t.memModelo));
    // A second, empty header row: a header must have exactly one row to open.
    twoHeaders.appendRow(QVariantList());
    QTest::newRow("two header rows") << packed::pack(memtable_image::write(twoHeaders), key, kPackageEntry)
                                     << false;
}

void TestReadingTemplate::badPackages()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, otherKey);
    // otherKey rows are opened with a fixed key that differs from the one they were packed with.
    const auto opened =
        unpackTemplate(package, otherKey ? QByteArrayLiteral("outra chave qualquer 123") : m_key);
    QVERIFY(!opened);
    // Every refusal must carry a non-empty explanation.
    QVERIFY(!opened.error().isEmpty());
}

namespace {

// A changed header or region figure of a template that otherwise opens.
struct Change
{
    QString table; // "padrao", "modelo" or "obj" (the booklet region's grains)
    QString field;
    // qint64 so the data can spell values near the int limits. changedPackage narrows each to int,
    // and all values used here fit.
    qint64 value = 0;
};

} // namespace

// Registered so QList<Change> can be a data column.
Q_DECLARE_METATYPE(Change)

namespace {

// Builds an A4 round sheet with 8 digits and 3 booklets and applies the changes in order. "modelo"
// and "obj" changes go to the first booklet region. The package is then made with the given key,
// so it differs from a good one only in the changed figures.
QByteArray changedPackage(const QList<Change>& changes, QByteArrayView key)
{
    ReadingTemplate t = buildTemplate(forms::layoutSheet(full(Paper::A4, MarkShape::Round, 8, 3)).value(),
                                      QStringLiteral("F04"));
    // Row of the first booklet region, key kBookletBase + 1, which the 3-booklet layout provides.
    const int firstGrains = t.findRegion(kBookletBase + 1);
    for (const Change& c : changes) {
        if (c.table == u"padrao") {
            t.memPadrao.setValue(0, c.field, QVariant::fromValue(int(c.value)));
        } else if (c.table == u"modelo") {
            t.memModelo.setValue(firstGrains, c.field, QVariant::fromValue(int(c.value)));
        } else {
            auto grains =
                memtable_image::read(t.memModelo.value(firstGrains, u"objetos").toByteArray()).value();
            // "count" pads the grain table up to c.value rows, numbering new ids on from the last
            // one. Any other field is set on the first grain, which is grain 1 in messages.
            if (c.field == u"count")
                for (int i = grains.rowCount(); i < c.value; ++i)
                    grains.appendRow({i + 1, 10, 10});
            else
                grains.setValue(0, c.field, QVariant::fromValue(int(c.value)));
            // The edited grain table is written back as that region's "objetos" image.
            t.memModelo.setValue(firstGrains, u"objetos", memtable_image::write(grains));
        }
    }
    return packTemplate(t, key);
}

} // namespace

// Figures the reader sizes its work by: out of bounds they once aborted it (a negative or huge grain
// in OpenCV's filters) or took gigabytes (a 40000 x 40000 working image); now the template is refused
// where it is opened, saying which figure is at fault.
void TestReadingTemplate::figuresOutsideLimits_data()
{
    QTest::addColumn<QList<Change>>("changes");
    QTest::addColumn<QString>("fault");
    // Shorthand for a header (padrao) change.
    const auto padrao = [](const char* f, qint64 v) { return Change{"padrao", QString::fromLatin1(f), v}; };
    QTest::newRow("negative grain") << QList<Change>{padrao("graoW", -15)} << QStringLiteral("grão");
    QTest::newRow("zero grain height") << QList<Change>{padrao("graoH", 0)} << QStringLiteral("grão");
    QTest::newRow("huge grain") << QList<Change>{padrao("graoH", 90000)} << QStringLiteral("grão");
    QTest::newRow("40000 x 40000 image") << QList<Change>{padrao("Wima", 40000), padrao("Hima", 40000)}
                                         << QStringLiteral("imagem de trabalho");
    // Each side is far below 40000, yet the pixel total is still refused, so the limit applies to
    // area as well as to each side.
    QTest::newRow("6000 x 6000 image, too many pixels")
        << QList<Change>{padrao("Wima", 6000), padrao("Hima", 6000)} << QStringLiteral("imagem de trabalho");
    QTest::newRow("negative width") << QList<Change>{padrao("Wima", -1000)}
                                    << QStringLiteral("imagem de trabalho");
    QTest::newRow("region far right")
        << QList<Change>{{"modelo", "L", 2'000'000'000}} << QStringLiteral("fora da imagem");
    QTest::newRow("region of negative height")
        << QList<Change>{{"modelo", "H", -5}} << QStringLiteral("fora da imagem");
    // Changing the first grain's top makes the message name grain 1, so the reader counts grains
    // from 1.
    QTest::newRow("grain at the far corner")
        << QList<Change>{{"obj", "top", -2'147'483'000}} << QStringLiteral("grão 1 fora da imagem");
    // Pads the booklet region up to 10000 grains, which must be refused as too many.
    QTest::newRow("ten thousand grains") << QList<Change>{{"obj", "count", 10000}} << QStringLiteral("grãos");
}

void TestReadingTemplate::figuresOutsideLimits()
{
    QFETCH(QList<Change>, changes);
    QFETCH(QString, fault);
    // Each message begins with the fixed prefix and names the row's fault.
    const auto opened = unpackTemplate(changedPackage(changes, m_key), m_key);
    QVERIFY(!opened);
    QVERIFY2(opened.error().startsWith(QStringLiteral("padrão inválido: ")), qPrintable(opened.error()));
    QVERIFY2(opened.error().contains(fault), qPrintable(opened.error()));
}

// No QApplication is created, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestReadingTemplate)
#include "tst_readingtemplate.moc"
