/*
 * Checks that sheetPayload builds the text printed on a sheet and that qrImage renders a text as a
 * black-and-white symbol that decodes back to the same text. The payload rows fix the format as
 * four CRLF-terminated lines: number, sheet, paper caption and reference. Blank kinds put the
 * placeholder word in the number line, and a wholly blank kind or an empty sheet name puts it in
 * the sheet line as well. readBack renders texts built by sheetPayload itself, so the two
 * functions are tested together, and emptyTextFails covers the error path.
 */
#include "core/forms/QrSymbol.h"
#include "core/forms/SheetPayload.h"
#include "support/QrDecode.h"

#include <QTest>

using namespace corvela;
using namespace corvela::forms;

// Registration lets QTest::addColumn and QFETCH carry these enums as data columns.
Q_DECLARE_METATYPE(corvela::forms::PrintKind)
Q_DECLARE_METATYPE(corvela::forms::Paper)

class TestQrSymbol : public QObject
{
    Q_OBJECT

private slots:
    void payload_data();
    void payload();
    void readBack_data();
    void readBack();
    void emptyTextFails();
};

void TestQrSymbol::payload_data()
{
    QTest::addColumn<PrintKind>("kind");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("expected");

    QTest::newRow("personalised") << PrintKind::Personalised << "PROVA1_A" << Paper::A4 << "F01"
                                  << "0765432\r\nPROVA1_A\r\nA4\r\nF01\r\n";
    QTest::newRow("test") << PrintKind::Test << "PROVA1_B" << Paper::A5 << "F02"
                          << "0765432\r\nPROVA1_B\r\nA5\r\nF02\r\n";
    QTest::newRow("blank number") << PrintKind::BlankNumber << "PROVA1_A" << Paper::A6 << "F03"
                                  << "branco\r\nPROVA1_A\r\nA6\r\nF03\r\n";
    QTest::newRow("wholly blank") << PrintKind::WhollyBlank << "PROVA1_A" << Paper::A4 << "F01"
                                  << "branco\r\nbranco\r\nA4\r\nF01\r\n";
    // An empty sheet name gives the same output as a wholly blank sheet, although the kind here is
    // BlankNumber.
    QTest::newRow("no project") << PrintKind::BlankNumber << "" << Paper::A4 << "F01"
                                << "branco\r\nbranco\r\nA4\r\nF01\r\n";
    // An empty reference is not printed as an empty line; the fourth line carries "n" instead.
    QTest::newRow("form without reference") << PrintKind::Personalised << "PROVA1_A" << Paper::A4 << ""
                                            << "0765432\r\nPROVA1_A\r\nA4\r\nn\r\n";
}

void TestQrSymbol::payload()
{
    QFETCH(PrintKind, kind);
    QFETCH(QString, sheet);
    QFETCH(Paper, paper);
    QFETCH(QString, ref);
    QFETCH(QString, expected);
    QCOMPARE(sheetPayload(kind, QStringLiteral("0765432"), sheet, paper, ref), expected);
}

void TestQrSymbol::readBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("personalised") << sheetPayload(PrintKind::Personalised, "0765432", "PROVA1_A", Paper::A4,
                                                  "F01");
    QTest::newRow("blank number") << sheetPayload(PrintKind::BlankNumber, "", "PROVA1_A", Paper::A5, "F02");
    QTest::newRow("wholly blank") << sheetPayload(PrintKind::WhollyBlank, "", "", Paper::A6, "RED1");
    // A fifteen-digit number and a long sheet name give the longest text of these rows, so the
    // symbol has to grow to hold it.
    QTest::newRow("long number") << sheetPayload(PrintKind::Personalised, "123456789012345",
                                                 "SIMULADO_GERAL_2026_P", Paper::A4, "F01");
}

void TestQrSymbol::readBack()
{
    QFETCH(QString, text);
    const auto symbol = qrImage(text);
    QVERIFY2(symbol, qPrintable(symbol.error()));
    const QImage& image = symbol.value();
    // Six pixels a module, no quiet zone: the finder pattern starts at the very corner.
    QCOMPARE(image.width(), image.height());
    // Each module is six pixels wide, so a symbol of 21 modules comes out 126 pixels wide.
    QCOMPARE(image.width() % 6, 0);
    // Both top corners belong to finder patterns, and they are black at the very edge only because
    // there is no margin around them.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(image.width() - 1, 0), QColor(Qt::black));
    // Every pixel must be pure black or pure white, with no grey from scaling.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            QVERIFY(c == QColor(Qt::black) || c == QColor(Qt::white));
        }
    // The decoder returns every symbol it finds, so the list must hold exactly one entry equal to
    // the text.
    QCOMPARE(test::decodeQr(image), QStringList{text});
}

void TestQrSymbol::emptyTextFails()
{
    const auto symbol = qrImage(QString());
    // The result is false on failure and must still carry a message.
    QVERIFY(!symbol);
    QVERIFY(!symbol.error().isEmpty());
}

QTEST_APPLESS_MAIN(TestQrSymbol)
#include "tst_qrsymbol.moc"
