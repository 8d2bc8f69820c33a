/*
 * Reads synthesised sheets end to end through SheetReader and checks what would be saved against
 * what the synthesiser marked. Each test builds a reading template from a shipped form, draws a
 * sheet with a fixed seed, optionally degrades it, and reads the encoded bytes. The roster holds
 * one student with the sheet's own number. The rows cover clean sheets that must read exactly,
 * doubtful marks that must hold the sheet, replaced QR codes, unreadable files and grains moved
 * off the image. A GUI application is started on the offscreen platform so the tests need no
 * display.
 */
#include "core/forms/QrSymbol.h"
#include "core/forms/SheetLayout.h"
#include "core/memtable/MemTableImage.h"
#include "core/reading/pipeline/SheetReader.h"
#include "core/templates/TemplateBuilder.h"
#include "support/SheetSynth.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace corvela;
using namespace corvela::test;
using reading::SheetReader;
using reading::SheetReading;

namespace {

SheetReader readerFor(const forms::ShippedForm& form)
{
    // The reader uses the form's generated reading template together with the synthesiser's
    // reading settings for that form.
    return SheetReader(templates::generateForm(form).value().readingTemplate, synthReadingSettings(form));
}

// Reads a sheet with the roster holding its student.
SheetReading readAs(SheetReader& reader, const QByteArray& file, const QString& number)
{
    // One entry carrying the sheet's number, so the reader's number lookup finds the student.
    const reading::RosterByNumber roster({{QStringLiteral("Aluna"), number, {}, {}, {}, {}}});
    reader.setRoster(&roster);
    SheetReading r = reader.read(file);
    // The roster is local to this call, so the pointer is cleared before returning; otherwise the
    // reader would keep the address of a destroyed object.
    reader.setRoster(nullptr);
    return r;
}

// Joins what a sheet saves as answers|number|booklet; essay sheets save their points string in
// place of answers, so one comparison serves both.
QString saved(const SheetReading& r, bool essay)
{
    return (essay ? r.marks.points : r.marks.answers) + u'|' + r.number + u'|' + r.marks.booklet;
}

// The synthesiser's truth, laid out the same way as saved().
QString expected(const SynthSheet& s)
{
    return s.answers + u'|' + s.number + u'|' + s.booklet;
}

// The sheet with another code printed over its own.
QImage withCode(const SynthSheet& sheet, const forms::ShippedForm& form, const QString& payload)
{
    const forms::SheetLayout layout = forms::layoutSheet(form.geometry).value();
    // The layout is in millimetres; dividing the synthesis dpi by 25.4 mm per inch turns it into
    // image pixels.
    const double scale = kSynthDpi / 25.4;
    const QRectF area(layout.qr.topLeft() * scale, layout.qr.size() * scale);
    QImage image = sheet.image;
    QPainter painter(&image);
    // The old code is blanked first, so an empty payload leaves a sheet with no code at all.
    painter.fillRect(area, Qt::white);
    if (!payload.isEmpty())
        painter.drawImage(area, forms::qrImage(payload).value());
    return image;
}

} // namespace

class TestSheetReading : public QObject
{
    Q_OBJECT

private slots:
    void cleanSheetsReadExactly_data();
    void cleanSheetsReadExactly();
    void doubtfulSheetsAreHeldNotGuessed_data();
    void doubtfulSheetsAreHeldNotGuessed();
    void badCodesHoldTheSheet_data();
    void badCodesHoldTheSheet();
    void badImagesAreImageErrorsAndReadingGoesOn_data();
    void badImagesAreImageErrorsAndReadingGoesOn();
    void grainsOutsideTheImageReadAsBlank();
};

// Each row pairs a form with one degradation and a seed, and under every one a clean sheet must
// read without being held.
void TestSheetReading::cleanSheetsReadExactly_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<int>("degradation");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("A4 round, scan") << "A4Q_R120" << int(Degradation::Scan300) << 11u;
    QTest::newRow("A4 booklets, phone") << "A4Q_R100_C4" << int(Degradation::Phone) << 12u;
    QTest::newRow("A4 blank rect, skew") << "A4B_T120" << int(Degradation::Skew) << 13u;
    QTest::newRow("A5 blank round, turned 90") << "A5B_R45" << int(Degradation::Turn90) << 21u;
    QTest::newRow("A5 rect, shadow") << "A5Q_T60" << int(Degradation::Shadow) << 22u;
    QTest::newRow("A6 round, turned 180") << "A6Q_R30" << int(Degradation::Turn180) << 31u;
    QTest::newRow("A6 blank rect, 150 dpi") << "A6B_T20" << int(Degradation::Scan150) << 32u;
    QTest::newRow("essay, jpeg 40") << "RED1" << int(Degradation::Jpeg40) << 41u;
}

void TestSheetReading::cleanSheetsReadExactly()
{
    QFETCH(QString, ref);
    QFETCH(int, degradation);
    QFETCH(quint32, seed);
    // Seeds that heldOutSeed reserves may not appear in these tables.
    QVERIFY(!heldOutSeed(seed));
    const forms::ShippedForm& form = shippedForm(ref);
    auto sheet = synthesiseSheet({form, seed, SheetKind::Clean});
    QVERIFY2(sheet, qPrintable(sheet.error()));
    SheetReader reader = readerFor(form);
    const SheetReading r =
        readAs(reader, degrade(sheet.value().image, Degradation(degradation), seed), sheet.value().number);
    QVERIFY2(!r.held, qPrintable(r.reasons.join(u", ")));
    QCOMPARE(saved(r, form.geometry.essay), expected(sheet.value()));
    // 'k' in ok is the passing mark check.
    QCOMPARE(r.letters.ok, QStringLiteral("k"));
}

void TestSheetReading::doubtfulSheetsAreHeldNotGuessed_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<int>("degradation");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("A4 round, noise") << "A4Q_R120" << int(Degradation::Noise) << 100u;
    QTest::newRow("A4 rect, phone") << "A4Q_T120" << int(Degradation::Phone) << 101u;
    QTest::newRow("A5 round, shadow") << "A5Q_R60" << int(Degradation::Shadow) << 102u;
    QTest::newRow("A6 blank round, scan") << "A6B_R20" << int(Degradation::Scan300) << 103u;
}

// Sheets with blanks, faint pencil, crosses, erasures and double marks: whatever is saved without
// review is what the student marked.
void TestSheetReading::doubtfulSheetsAreHeldNotGuessed()
{
    QFETCH(QString, ref);
    QFETCH(int, degradation);
    QFETCH(quint32, seed);
    QVERIFY(!heldOutSeed(seed));
    const forms::ShippedForm& form = shippedForm(ref);
    auto sheet = synthesiseSheet({form, seed, SheetKind::Mixed});
    QVERIFY2(sheet, qPrintable(sheet.error()));
    QVERIFY(sheet.value().fills.contains(Fill::Blank) || sheet.value().fills.contains(Fill::Double));
    SheetReader reader = readerFor(form);
    const SheetReading r =
        readAs(reader, degrade(sheet.value().image, Degradation(degradation), seed), sheet.value().number);
    // A blank or a double mark always holds the sheet.
    QVERIFY(r.held);
    QVERIFY(r.reasons.contains(QStringLiteral("marcas")));
    // Every question read without doubt is what was marked.
    const QString& wanted = sheet.value().answers;
    for (int q = 0; q < wanted.size(); ++q) {
        // A question counts as doubtful when the reading lists an error row named Q plus its
        // 1-based number; only the other questions are compared.
        const bool doubtful = std::any_of(r.marks.errors.begin(), r.marks.errors.end(), [&](const auto& e) {
            return e.item == QStringLiteral("Q%1").arg(q + 1);
        });
        if (!doubtful)
            QVERIFY2(r.marks.answers.at(q) == wanted.at(q),
                     qPrintable(QStringLiteral("question %1").arg(q + 1)));
    }
}

// Payload lines are separated by CRLF. A two-line code keeps the number but raises tamanho. A
// number with a letter leaves the number empty with the QR reason. A different second line keeps
// the number and raises tipo.
void TestSheetReading::badCodesHoldTheSheet_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no code") << QString() << QString() << "QR";
    QTest::newRow("two lines") << "0765432\r\nProva_A"
                               << "0765432"
                               << "tamanho";
    QTest::newRow("letters in the number") << "07A5432\r\nProva_A\r\nA4\r\nA4Q_R120" << QString() << "QR";
    QTest::newRow("another sheet") << "0765432\r\nProva_B\r\nA4\r\nA4Q_R120"
                                   << "0765432"
                                   << "tipo";
}

void TestSheetReading::badCodesHoldTheSheet()
{
    QFETCH(QString, payload);
    QFETCH(QString, number);
    QFETCH(QString, reason);
    const forms::ShippedForm& form = shippedForm(QStringLiteral("A4Q_R120"));
    auto sheet = synthesiseSheet({form, 7, SheetKind::Clean});
    QVERIFY(sheet);
    SheetReader reader = readerFor(form);
    // The roster always holds 0765432, the number the replacement codes carry.
    const SheetReading r =
        readAs(reader, encodeImage(withCode(sheet.value(), form, payload)), QStringLiteral("0765432"));
    QVERIFY(!r.imageError);
    QVERIFY(r.held);
    QVERIFY2(r.reasons.contains(reason), qPrintable(r.reasons.join(u", ")));
    QCOMPARE(r.number, number);
}

// A zero-length file, a jpeg cut to a third, 5000 repeated bytes and a fully transparent png must
// each hold the sheet with at least one reason.
void TestSheetReading::badImagesAreImageErrorsAndReadingGoesOn_data()
{
    QTest::addColumn<QByteArray>("file");
    const forms::ShippedForm& form = shippedForm(QStringLiteral("A6Q_R30"));
    const QByteArray good = encodeImage(synthesiseSheet({form, 3, SheetKind::Clean}).value().image);
    QImage transparent(400, 600, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    transparent.save(&buffer, "PNG");
    QTest::newRow("zero bytes") << QByteArray();
    QTest::newRow("truncated jpeg") << good.left(good.size() / 3);
    QTest::newRow("random bytes") << QByteArray(5000, '\x5a');
    QTest::newRow("png with alpha, no sheet") << png;
}

void TestSheetReading::badImagesAreImageErrorsAndReadingGoesOn()
{
    QFETCH(QByteArray, file);
    const forms::ShippedForm& form = shippedForm(QStringLiteral("A6Q_R30"));
    auto sheet = synthesiseSheet({form, 3, SheetKind::Clean});
    QVERIFY(sheet);
    SheetReader reader = readerFor(form);
    const SheetReading bad = reader.read(file);
    QVERIFY(bad.held);
    QVERIFY(!bad.reasons.isEmpty());
    // The same reader then reads a good sheet, so a bad file must leave behind no state that
    // spoils the next reading.
    const SheetReading next = readAs(reader, encodeImage(sheet.value().image), sheet.value().number);
    QVERIFY2(!next.held, qPrintable(next.reasons.join(u", ")));
    QCOMPARE(saved(next, false), expected(sheet.value()));
}

void TestSheetReading::grainsOutsideTheImageReadAsBlank()
{
    const forms::ShippedForm& form = shippedForm(QStringLiteral("A6Q_R30"));
    templates::ReadingTemplate tpl = templates::generateForm(form).value().readingTemplate;
    const int question = tpl.findRegion(templates::kQuestionBase + 1);
    QVERIFY(question >= 0);
    QVERIFY(tpl.abreObj(question));
    // Each grain of question 1 is moved to left 100000 + 20g, far past the sheet image, and the
    // table is written back into that region's row.
    MemTable grains = tpl.memObj;
    for (int g = 0; g < grains.rowCount(); ++g)
        grains.setValue(g, u"left", 100000 + g * 20);
    tpl.memModelo.setValue(question, u"objetos", memtable_image::write(grains));
    SheetReader reader(tpl, synthReadingSettings(form));
    auto sheet = synthesiseSheet({form, 8, SheetKind::Clean});
    QVERIFY(sheet);
    const SheetReading r = reader.read(encodeImage(sheet.value().image));
    // The unreachable grains read as a blank '.', which holds the sheet, while every other
    // question still reads as marked.
    QCOMPARE(r.marks.answers.at(0), u'.');
    QVERIFY(r.held);
    QCOMPARE(r.marks.answers.mid(1), sheet.value().answers.mid(1));
}

int main(int argc, char** argv)
{
    // Set before QGuiApplication is constructed, since the platform is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestSheetReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sheetreading.moc"
