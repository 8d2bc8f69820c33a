/*
 * Checks that ReadingSettings starts from the defaults that forSheet gives a sheet, and that apply
 * overwrites fields from "key=value" pairs. The second test checks that a bad pair makes apply
 * fail with a readable message and leaves the settings unchanged.
 */
#include "core/reading/pipeline/ReadingSettings.h"

#include <QTest>

using corvela::reading::ReadingSettings;

class TestReadingSettings : public QObject
{
    Q_OBJECT

private slots:
    void overrides();
    void badOverridesFail_data();
    void badOverridesFail();
};

void TestReadingSettings::overrides()
{
    // With these arguments forSheet gives 120 questions, so the later questoes=45 check shows that
    // the override replaced that value.
    ReadingSettings s = ReadingSettings::forSheet(QStringLiteral("Prova_B"), u'B', 7, 200, false);
    QCOMPARE(s.marks.questionCount, 120);
    QVERIFY(
        s.apply({QStringLiteral("intmar=45"), QStringLiteral("mododes=escaner"), QStringLiteral("faixa=0"),
                 QStringLiteral("ck_tipo=0"), QStringLiteral("questoes=45"), QStringLiteral("cortaE=5")}));
    // The mark intensity is one setting, however many parts of the reader use it.
    QCOMPARE(s.marks.intmar, 45);
    QCOMPARE(s.normalise.markIntensity, 45);
    // The pair mododes=escaner is what turns celular off here.
    QVERIFY(!s.normalise.celular);
    QCOMPARE(s.marks.band, 0);
    QVERIFY(!s.checks.type);
    QVERIFY(!s.ident.typeCheck);
    QCOMPARE(s.marks.questionCount, 45);
    // The single pair cortaE=5 both switches the cut on and sets its left side to 5.
    QVERIFY(s.normalise.cut.on);
    QCOMPARE(s.normalise.cut.left, 5);
    // apply leaves alone any field that no pair names, such as the sheet name given to forSheet.
    QCOMPARE(s.ident.expectedType, QStringLiteral("Prova_B"));
}

void TestReadingSettings::badOverridesFail_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown key") << "brilho=3"
                                 << "ajuste desconhecido: brilho=3";
    // A key without "=" is reported as unknown, not as an invalid value.
    QTest::newRow("no value") << "intmar"
                              << "ajuste desconhecido: intmar";
    QTest::newRow("out of range") << "intmar=99"
                                  << "valor inválido: intmar=99";
    QTest::newRow("not a number") << "maxW=muito"
                                  << "valor inválido: maxW=muito";
    QTest::newRow("not a switch") << "ck_tipo=talvez"
                                  << "valor inválido: ck_tipo=talvez";
}

void TestReadingSettings::badOverridesFail()
{
    QFETCH(QString, pair);
    QFETCH(QString, message);
    ReadingSettings s;
    const auto applied = s.apply({pair});
    QVERIFY(!applied);
    QCOMPARE(applied.error(), message);
    // 30 is what a default-built ReadingSettings holds for intmar. Even the rejected "intmar=99"
    // row must leave it there.
    QCOMPARE(s.marks.intmar, 30);
}

QTEST_GUILESS_MAIN(TestReadingSettings)
#include "tst_readingsettings.moc"
