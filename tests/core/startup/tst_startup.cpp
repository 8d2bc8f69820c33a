/*
 * Tests the colour helpers that convert between RGB and hue, luminance and saturation, and the
 * client code entry. The colour checks cover three things: known colours against expected triples,
 * a grid of colours sent through toHls and back through fromHls, and luminance replacement and
 * stepping at their limits. The code checks drive one ClientCodeEntry through open() and a run of
 * submit() calls against a RecordingNotifier, then read the last outcome and the last notice.
 * Stored codes are checked for being usable and complete.
 */
#include "core/common/ThemeColour.h"
#include "core/notify/RecordingNotifier.h"
#include "core/startup/ClientCodeEntry.h"

#include <QTest>

using namespace corvela;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void hlsKnownValues_data();
    void hlsKnownValues();
    void hlsRoundTrip();
    void luminanceReplacesOnlyLuminance();
    void luminanceSteps_data();
    void luminanceSteps();
    void clientCodeAttempts_data();
    void clientCodeAttempts();
    void reopeningResetsAttempts();
    void storedCodes_data();
    void storedCodes();
};

// Luminance and saturation run from 0 to 240. The greys take hue 160 and saturation 0. Navy has
// one channel at 128 of 255 and lands at luminance 60, half of pure blue's 120.
void TestStartup::hlsKnownValues_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("luminance");
    QTest::addColumn<int>("saturation");
    // Values the standard colour dialog shows for these colours.
    QTest::newRow("red") << QColor(255, 0, 0) << 0 << 120 << 240;
    QTest::newRow("green") << QColor(0, 255, 0) << 80 << 120 << 240;
    QTest::newRow("blue") << QColor(0, 0, 255) << 160 << 120 << 240;
    QTest::newRow("white") << QColor(255, 255, 255) << 160 << 240 << 0;
    QTest::newRow("black") << QColor(0, 0, 0) << 160 << 0 << 0;
    QTest::newRow("grey") << QColor(128, 128, 128) << 160 << 120 << 0;
    QTest::newRow("navy") << QColor(0, 0, 128) << 160 << 60 << 240;
}

void TestStartup::hlsKnownValues()
{
    QFETCH(QColor, colour);
    QFETCH(int, hue);
    QFETCH(int, luminance);
    QFETCH(int, saturation);
    const theme::Hls hls = theme::toHls(colour);
    QCOMPARE(hls.hue, hue);
    QCOMPARE(hls.luminance, luminance);
    QCOMPARE(hls.saturation, saturation);
}

void TestStartup::hlsRoundTrip()
{
    // The steps 17, 51 and 85 each divide 255, so every loop reaches both 0 and 255, giving 16 × 6
    // × 4 = 384 colours. A slack of 3 per channel absorbs the rounding of the 0–240 scale, and the
    // failure message names both the input and the returned colour.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 85) {
                const QColor c(r, g, b);
                const QColor back = theme::fromHls(theme::toHls(c));
                QVERIFY2(std::abs(back.red() - r) <= 3 && std::abs(back.green() - g) <= 3 &&
                             std::abs(back.blue() - b) <= 3,
                         qPrintable(c.name() + u' ' + back.name()));
            }
}

void TestStartup::luminanceReplacesOnlyLuminance()
{
    const QColor base(40, 90, 160);
    const theme::Hls before = theme::toHls(base);
    const theme::Hls after = theme::toHls(theme::withLuminance(base, 180));
    QVERIFY(std::abs(after.luminance - 180) <= 1);
    // Hue and saturation may drift only by the rounding of the trip through RGB.
    QVERIFY(std::abs(after.hue - before.hue) <= 2);
    QVERIFY(std::abs(after.saturation - before.saturation) <= 3);
    // At either extreme the base hue is lost, giving pure white or pure black.
    QCOMPARE(theme::withLuminance(base, 255), QColor(255, 255, 255));
    QCOMPARE(theme::withLuminance(base, 0), QColor(0, 0, 0));
}

void TestStartup::luminanceSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("to");
    // A step is 2 and is clipped at the ends: 254 up gives 255, not 256, and 1 down gives 0, not
    // -1.
    QTest::newRow("up") << 100 << true << 102;
    QTest::newRow("down") << 100 << false << 98;
    QTest::newRow("top") << 254 << true << 255;
    QTest::newRow("bottom") << 1 << false << 0;
}

void TestStartup::luminanceSteps()
{
    QFETCH(int, from);
    QFETCH(bool, up);
    QFETCH(int, to);
    QCOMPARE(theme::stepLuminance(from, up), to);
}

void TestStartup::clientCodeAttempts_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("lastOutcome");
    QTest::addColumn<QString>("lastMessage");
    using O = ClientCodeEntry::Outcome;
    // Outcome travels as int so the column needs no metatype registration. Only a code of exactly
    // five characters is accepted. Three attempts are allowed, and a fourth is Exhausted even when
    // its code would pass.
    QTest::newRow("five characters") << QStringList{"DEMO1"} << int(O::Accepted) << "";
    QTest::newRow("four characters") << QStringList{"DEMO"} << int(O::Refused) << "código erro...";
    QTest::newRow("six characters") << QStringList{"DEMO12"} << int(O::Refused) << "código erro...";
    QTest::newRow("third attempt still allowed") << QStringList{"A", "B", "DEMO1"} << int(O::Accepted) << "";
    QTest::newRow("fourth attempt refused")
        << QStringList{"A", "B", "C", "DEMO1"} << int(O::Exhausted) << "Solicite código válido...";
}

void TestStartup::clientCodeAttempts()
{
    QFETCH(QStringList, codes);
    QFETCH(int, lastOutcome);
    QFETCH(QString, lastMessage);
    RecordingNotifier notifier;
    ClientCodeEntry entry;
    entry.open();
    ClientCodeEntry::Outcome outcome = ClientCodeEntry::Outcome::Refused;
    for (const QString& code : codes) {
        // Clearing before each submit leaves only the last attempt's notice, so an accepted code
        // leaves empty text and a refusal leaves an Error.
        notifier.clear();
        outcome = entry.submit(code, notifier);
    }
    QCOMPARE(int(outcome), lastOutcome);
    QCOMPARE(notifier.lastAviso().text, lastMessage);
    if (!lastMessage.isEmpty())
        QCOMPARE(notifier.lastAviso().notice, Notice::Error);
}

void TestStartup::reopeningResetsAttempts()
{
    RecordingNotifier notifier;
    ClientCodeEntry entry;
    entry.open();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(entry.submit(QStringLiteral("X"), notifier), ClientCodeEntry::Outcome::Refused);
    // The three refusals used up the attempts, so without this second open() the valid code would
    // come back Exhausted.
    entry.open();
    QCOMPARE(entry.submit(QStringLiteral("DEMO1"), notifier), ClientCodeEntry::Outcome::Accepted);
}

void TestStartup::storedCodes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("usable");
    QTest::addColumn<bool>("complete");
    // Codes under four characters are unusable and yield an empty string. Codes of four or five
    // characters come back unchanged, but only five characters count as complete.
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("three characters is no code") << "ABC"
                                                 << "" << false;
    QTest::newRow("four characters") << "ABCD"
                                     << "ABCD" << false;
    QTest::newRow("five characters") << "DEMO1"
                                     << "DEMO1" << true;
}

void TestStartup::storedCodes()
{
    QFETCH(QString, stored);
    QFETCH(QString, usable);
    QFETCH(bool, complete);
    QCOMPARE(ClientCodeEntry::usableStoredCode(stored), usable);
    QCOMPARE(ClientCodeEntry::isComplete(ClientCodeEntry::usableStoredCode(stored)), complete);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
