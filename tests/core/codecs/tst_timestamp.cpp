/*
 * Checks stamp::make, which writes a moment as upper-case hex: four digits of days counted from
 * 30/12/1899, then the fraction of the day. The fraction takes six digits of ten-millionths in the
 * Long form, or five digits of millionths in the Short form. stamp::decode reads such text back
 * into a date, a time or both, and gives "s/registro" when the text does not fit the form.
 * stamp::DistinctGenerator draws moments from a clock function and hands out Long stamps, which
 * must rise strictly from call to call even when the clock does not.
 */
#include "core/codecs/TimeStamp.h"

#include <QTest>

using namespace corvela;

class TestTimeStamp : public QObject
{
    Q_OBJECT

private slots:
    void make_data();
    void make();
    void decode_data();
    void decode();
    void stampsSortInTimeOrder();
    void distinct_data();
    void distinct();
    void distinctFollowsTheClockAgainAfterABurst();
};

void TestTimeStamp::make_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("longStamp");
    QTest::addColumn<QString>("shortStamp");
    // 2024-01-01 is day 45,292 after the epoch, hex B0EC, which opens each stamp below.
    const QDate newYear(2024, 1, 1);
    // Noon is half a day: 5,000,000 ten-millionths (4C4B40) and 500,000 millionths (7A120).
    QTest::newRow("noon") << QDateTime(newYear, QTime(12, 0)) << "B0EC4C4B40"
                          << "B0EC7A120";
    QTest::newRow("midnight") << QDateTime(newYear, QTime(0, 0)) << "B0EC000000"
                              << "B0EC00000";
    // The epoch itself stamps as all zeros.
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << "0000000000"
                           << "000000000";
    // 108 ms is 12.5 ten-millionths of a day and 216 ms 2.5 millionths: halves go to even.
    QTest::newRow("half to even down") << QDateTime(newYear, QTime(0, 0, 0, 108)) << "B0EC00000C"
                                       << "B0EC00001";
    // 324 ms is 37.5 ten-millionths and rounds up to the even 38 (26), while the short form gives
    // 3.75, rounded to 4.
    QTest::newRow("half to even up") << QDateTime(newYear, QTime(0, 0, 0, 324)) << "B0EC000026"
                                     << "B0EC00004";
    QTest::newRow("short half down") << QDateTime(newYear, QTime(0, 0, 0, 216)) << "B0EC000019"
                                     << "B0EC00002";
    // 648 ms is 7.5 millionths and rounds to 8, while the long form gives exactly 75 (4B).
    QTest::newRow("short half up") << QDateTime(newYear, QTime(0, 0, 0, 648)) << "B0EC00004B"
                                   << "B0EC00008";
    // 23:59:59.999 is 9,999,999.88 ten-millionths, which rounds to 10,000,000 (989680), a whole
    // day; the short form likewise reaches 1,000,000 (F4240).
    QTest::newRow("last millisecond") << QDateTime(newYear, QTime(23, 59, 59, 999)) << "B0EC989680"
                                      << "B0ECF4240";
}

void TestTimeStamp::make()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, longStamp);
    QFETCH(QString, shortStamp);
    QCOMPARE(stamp::make(moment, stamp::Form::Long), longStamp);
    QCOMPARE(stamp::make(moment, stamp::Form::Short), shortStamp);
}

void TestTimeStamp::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("decoded");
    const int shortForm = int(stamp::Form::Short);
    const int longForm = int(stamp::Form::Long);
    // Part codes: D for the date, T for the time, F for both; the "f" row shows the code is read
    // in either case, and dates come out as dd/MM/yyyy.
    QTest::newRow("long date") << "B0EC4C4B40"
                               << "D" << longForm << "01/01/2024";
    QTest::newRow("short date") << "B0EC7A120"
                                << "D" << shortForm << "01/01/2024";
    QTest::newRow("long time") << "B0EC4C4B40"
                               << "T" << longForm << "12:00:00";
    QTest::newRow("both, lower case") << "b0ec4c4b40"
                                      << "F" << longForm << "01/01/2024 12:00:00";
    QTest::newRow("short both") << "B0EC7A120"
                                << "f" << shortForm << "01/01/2024 12:00:00";
    // A fraction of exactly 10,000,000 is a whole day, so the date moves on to 02/01/2024 at
    // 00:00:00.
    QTest::newRow("end of day rolls over") << "B0EC989680"
                                           << "F" << longForm << "02/01/2024 00:00:00";
    // The length must match the form: nine digits read as Long, or eight read as Short, give
    // "s/registro".
    QTest::newRow("nine chars as long") << "B0EC7A120"
                                        << "D" << longForm << "s/registro";
    QTest::newRow("eight chars as short") << "B0EC7A12"
                                          << "D" << shortForm << "s/registro";
    QTest::newRow("empty") << ""
                           << "F" << longForm << "s/registro";
    QTest::newRow("not hexadecimal") << "B0EC4C4BXX"
                                     << "D" << longForm << "s/registro";
    // FFFFFF is 16,777,215 ten-millionths, more than the 10,000,000 in a day.
    QTest::newRow("fraction beyond a day") << "B0ECFFFFFF"
                                           << "D" << longForm << "s/registro";
}

void TestTimeStamp::decode()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(int, form);
    QFETCH(QString, decoded);
    stamp::Part p;
    // partFromCode must accept the code before decode is called with it.
    QVERIFY(stamp::partFromCode(part, &p));
    QCOMPARE(stamp::decode(text, p, stamp::Form(form)), decoded);
}

void TestTimeStamp::stampsSortInTimeOrder()
{
    // Starts 100 ms before midnight, so the 200 steps of 37 ms, 7.4 s in all, cross into 2024; 37
    // ms is about 4.3 ten-millionths of a day, so each step changes the stamp and plain string
    // order must follow time order.
    QDateTime t(QDate(2023, 12, 31), QTime(23, 59, 59, 900));
    QString previous = stamp::make(t, stamp::Form::Long);
    for (int i = 0; i < 200; ++i) {
        t = t.addMSecs(37);
        const QString next = stamp::make(t, stamp::Form::Long);
        QVERIFY2(previous < next, qPrintable(previous + u' ' + next));
        previous = next;
    }
}

void TestTimeStamp::distinct_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<int>("count");
    // A clock that stands still (one tick holds thousands of cards), one that moves less than a
    // unit each time, one that steps back (a clock set by the network), and one burst across
    // midnight, where the day digits take over.
    QTest::newRow("still") << QDateTime(QDate(2024, 5, 6), QTime(10, 0)) << 0 << 20000;
    // 3 ms is less than one Long unit, which is 8.64 ms.
    QTest::newRow("slow") << QDateTime(QDate(2024, 5, 6), QTime(10, 0)) << 3 << 5000;
    // Each reading is 40 ms earlier than the one before.
    QTest::newRow("backwards") << QDateTime(QDate(2024, 5, 6), QTime(10, 0)) << -40 << 500;
    // Starts 10 ms before midnight with the clock standing still.
    QTest::newRow("midnight") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 990)) << 0 << 3000;
}

void TestTimeStamp::distinct()
{
    QFETCH(QDateTime, start);
    QFETCH(int, stepMs);
    QFETCH(int, count);
    QDateTime now = start;
    // The clock returns the current value of now and only then moves it by stepMs, so the first
    // reading is start itself.
    stamp::DistinctGenerator generator([&] {
        const QDateTime reading = now;
        now = now.addMSecs(stepMs);
        return reading;
    });
    QString previous = generator.next();
    // With no earlier stamp, the first one is just the clock reading.
    QCOMPARE(previous, stamp::make(start, stamp::Form::Long));
    for (int i = 1; i < count; ++i) {
        const QString next = generator.next();
        QCOMPARE(next.size(), 10);
        QVERIFY2(previous < next, qPrintable(previous + u' ' + next));
        // Every stamp, even one pushed ahead of the clock, must still decode to a real date and
        // time.
        QVERIFY(stamp::decode(next, stamp::Part::Both, stamp::Form::Long) != u"s/registro");
        previous = next;
    }
}

void TestTimeStamp::distinctFollowsTheClockAgainAfterABurst()
{
    QDateTime now(QDate(2024, 5, 6), QTime(10, 0));
    stamp::DistinctGenerator generator([&] { return now; });
    for (int i = 0; i < 100; ++i)
        generator.next();
    // After 100 stamps at one still instant the clock jumps 2 s, about 231 units of 8.64 ms, and
    // the next stamp must be the clock's own again.
    now = now.addSecs(2);
    QCOMPARE(generator.next(), stamp::make(now, stamp::Form::Long));
}

QTEST_GUILESS_MAIN(TestTimeStamp)
#include "tst_timestamp.moc"
