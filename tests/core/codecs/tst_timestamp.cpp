#include "codecs/TimeStamp.h"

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
    void distinctWaitsForANewValue();
    void distinctGivesUpAfterFiftyTries();
};

void TestTimeStamp::make_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("longStamp");
    QTest::addColumn<QString>("shortStamp");
    const QDate newYear(2024, 1, 1);
    QTest::newRow("noon") << QDateTime(newYear, QTime(12, 0)) << "B0EC4C4B40"
                          << "B0EC7A120";
    QTest::newRow("midnight") << QDateTime(newYear, QTime(0, 0)) << "B0EC000000"
                              << "B0EC00000";
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << "0000000000"
                           << "000000000";
    // 108 ms is 12.5 ten-millionths of a day and 216 ms 2.5 millionths: halves go to even.
    QTest::newRow("half to even down") << QDateTime(newYear, QTime(0, 0, 0, 108)) << "B0EC00000C"
                                       << "B0EC00001";
    QTest::newRow("half to even up") << QDateTime(newYear, QTime(0, 0, 0, 324)) << "B0EC000026"
                                     << "B0EC00004";
    QTest::newRow("short half down") << QDateTime(newYear, QTime(0, 0, 0, 216)) << "B0EC000019"
                                     << "B0EC00002";
    QTest::newRow("short half up") << QDateTime(newYear, QTime(0, 0, 0, 648)) << "B0EC00004B"
                                   << "B0EC00008";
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
    QTest::newRow("end of day rolls over") << "B0EC989680"
                                           << "F" << longForm << "02/01/2024 00:00:00";
    QTest::newRow("nine chars as long") << "B0EC7A120"
                                        << "D" << longForm << "s/registro";
    QTest::newRow("eight chars as short") << "B0EC7A12"
                                          << "D" << shortForm << "s/registro";
    QTest::newRow("empty") << ""
                           << "F" << longForm << "s/registro";
    QTest::newRow("not hexadecimal") << "B0EC4C4BXX"
                                     << "D" << longForm << "s/registro";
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
    QVERIFY(stamp::partFromCode(part, &p));
    QCOMPARE(stamp::decode(text, p, stamp::Form(form)), decoded);
}

void TestTimeStamp::stampsSortInTimeOrder()
{
    QDateTime t(QDate(2023, 12, 31), QTime(23, 59, 59, 900));
    QString previous = stamp::make(t, stamp::Form::Long);
    for (int i = 0; i < 200; ++i) {
        t = t.addMSecs(37);
        const QString next = stamp::make(t, stamp::Form::Long);
        QVERIFY2(previous < next, qPrintable(previous + u' ' + next));
        previous = next;
    }
}

void TestTimeStamp::distinctWaitsForANewValue()
{
    QDateTime now(QDate(2024, 5, 6), QTime(10, 0));
    int sleeps = 0;
    stamp::DistinctGenerator generator([&] { return now; },
                                       [&](int ms) {
                                           ++sleeps;
                                           // The clock moves only after the third wait.
                                           if (sleeps == 3)
                                               now = now.addMSecs(ms * 9);
                                       });
    const QString first = generator.next();
    QCOMPARE(sleeps, 0);
    const QString second = generator.next();
    QCOMPARE(sleeps, 3);
    QVERIFY(second > first);
}

void TestTimeStamp::distinctGivesUpAfterFiftyTries()
{
    const QDateTime stuck(QDate(2024, 5, 6), QTime(10, 0));
    int sleeps = 0;
    stamp::DistinctGenerator generator([&] { return stuck; }, [&](int) { ++sleeps; });
    const QString first = generator.next();
    QCOMPARE(generator.next(), first);
    QCOMPARE(sleeps, 50);
}

QTEST_GUILESS_MAIN(TestTimeStamp)
#include "tst_timestamp.moc"
