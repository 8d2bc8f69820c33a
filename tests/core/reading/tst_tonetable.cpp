#include "core/reading/normalise/ToneTable.h"

#include <QTest>

using namespace corvela::reading;

Q_DECLARE_METATYPE(corvela::reading::ToneSettings)

namespace {

ToneSettings tone(int gamma, int contrast, int brightness)
{
    ToneSettings t;
    t.on = true;
    t.gamma = gamma;
    t.contrast = contrast;
    t.brightness = brightness;
    return t;
}

ToneSettings levels(int low, int mid, int high, int rangeLow, int rangeHigh)
{
    ToneSettings t;
    t.on = true;
    t.low = low;
    t.mid = mid;
    t.high = high;
    t.rangeLow = rangeLow;
    t.rangeHigh = rangeHigh;
    return t;
}

} // namespace

class TestToneTable : public QObject
{
    Q_OBJECT

private slots:
    void identityAtDefaults();
    void entries_data();
    void entries();
    void applyKeepsAlpha();
};

// Identity but at 127: 127/255 is the mid level itself, so x = 0.5 exactly and r * 255 = 127.5,
// which goes to the even 128. Below it 255/254 and above it 255/256 of a step never round away.
void TestToneTable::identityAtDefaults()
{
    const std::array<uchar, 256> table = toneTable(ToneSettings{});
    for (int i = 0; i < 256; ++i)
        QCOMPARE(int(table[size_t(i)]), i == 127 ? 128 : i);
}

void TestToneTable::entries_data()
{
    QTest::addColumn<ToneSettings>("settings");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");

    // Gamma 200 raises to the power 10; 191 sits at x = 0.5 + 64/256 = 0.75, and 0.75^10 * 255 = 14.36.
    QTest::newRow("gamma 200 at 191") << tone(200, 0, 0) << 191 << 14;
    // Contrast 100 doubles the slope about the middle: 255 * (2 * 64/254 - 0.5) = 1.004.
    QTest::newRow("contrast 100 at 64") << tone(0, 100, 0) << 64 << 1;
    QTest::newRow("contrast 100 clips black") << tone(0, 100, 0) << 10 << 0;
    QTest::newRow("contrast 100 clips white") << tone(0, 100, 0) << 250 << 255;
    // Brightness 50 lifts black to half: 127.5 goes to the even 128.
    QTest::newRow("brightness 50 at 0") << tone(0, 0, 50) << 0 << 128;
    QTest::newRow("brightness 100 at 0") << tone(0, 0, 100) << 0 << 255;
    QTest::newRow("below low") << levels(50, 127, 255, 0, 255) << 49 << 0;
    QTest::newRow("above high") << levels(0, 127, 200, 0, 255) << 201 << 255;
    // Between mid 127 and high 207, 167 is halfway up the upper half: x = 0.75, 191.25.
    QTest::newRow("upper half stretched") << levels(0, 127, 207, 0, 255) << 167 << 191;
    QTest::newRow("range low lifts black") << levels(0, 127, 255, 100, 255) << 0 << 100;
    QTest::newRow("range high caps white") << levels(0, 127, 255, 0, 200) << 255 << 200;
    QTest::newRow("mid equal to high") << levels(0, 127, 127, 0, 255) << 127 << 255;
}

void TestToneTable::entries()
{
    QFETCH(ToneSettings, settings);
    QFETCH(int, input);
    QFETCH(int, output);

    QCOMPARE(int(toneTable(settings)[size_t(input)]), output);
}

void TestToneTable::applyKeepsAlpha()
{
    std::array<uchar, 256> invert{};
    for (int i = 0; i < 256; ++i)
        invert[size_t(i)] = uchar(255 - i);
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 128));
    applyToneTable(image, invert);
    QCOMPARE(image.pixel(2, 1), qRgba(245, 235, 225, 128));
}

QTEST_GUILESS_MAIN(TestToneTable)
#include "tst_tonetable.moc"
