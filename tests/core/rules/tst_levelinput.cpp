/*
 * Tests typeLevel and typedCode. typeLevel maps the current level text and one typed character to
 * the new level and an optional refusal notice. typedCode upper-cases a typed code. The data shows
 * the rules: digits and the letters A to P replace the level, lower case becomes upper, backspace
 * empties and carriage return keeps. Any other key is refused and the level is kept. A level of R
 * stays R whatever is typed, and nothing is refused.
 */
#include "core/notify/Notice.h"
#include "core/rules/LevelInput.h"

#include <QTest>

using namespace corvela;
using namespace corvela::rules;

class TestLevelInput : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void codes_data();
    void codes();
};

void TestLevelInput::typing_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("refused");

    QTest::newRow("digit") << "" << QChar(u'7') << "7" << false;
    // A typed key replaces the whole level instead of appending to it, so "C" followed by 0 gives
    // "0", not "C0".
    QTest::newRow("zero replaces a letter") << "C" << QChar(u'0') << "0" << false;
    QTest::newRow("first leaf letter") << "" << QChar(u'A') << "A" << false;
    QTest::newRow("last leaf letter") << "1" << QChar(u'P') << "P" << false;
    QTest::newRow("lower case made upper") << "A" << QChar(u'b') << "B" << false;
    QTest::newRow("lower-case p") << "" << QChar(u'p') << "P" << false;
    QTest::newRow("backspace empties") << "B" << QChar(u'\b') << "" << false;
    QTest::newRow("enter keeps") << "4" << QChar(u'\r') << "4" << false;
    // Q is the first letter after the last allowed leaf letter P, so it is refused in either case.
    QTest::newRow("q after the leaves") << "A" << QChar(u'q') << "A" << true;
    QTest::newRow("Q after the leaves") << "" << QChar(u'Q') << "" << true;
    QTest::newRow("R cannot be typed") << "3" << QChar(u'R') << "3" << true;
    QTest::newRow("punctuation") << "2" << QChar(u'-') << "2" << true;
    QTest::newRow("blank") << "2" << QChar(u' ') << "2" << true;
    // On an essay row the level R is locked. Letters, backspace and refused keys all leave it as
    // R, and none of them produces a refusal.
    QTest::newRow("essay row keeps R on a letter") << "R" << QChar(u'b') << "R" << false;
    QTest::newRow("essay row keeps R on backspace") << "R" << QChar(u'\b') << "R" << false;
    QTest::newRow("essay row keeps R on a refused key") << "R" << QChar(u'q') << "R" << false;
}

void TestLevelInput::typing()
{
    QFETCH(QString, current);
    QFETCH(QChar, typed);
    QFETCH(QString, level);
    QFETCH(bool, refused);

    const LevelTyping outcome = typeLevel(current, typed);
    QCOMPARE(outcome.level, level);
    // A refusal notice is present exactly when the key is refused.
    QCOMPARE(outcome.refusal.has_value(), refused);
    if (refused) {
        // Every refusal carries the same text, the Error kind and the Glance span, whatever the
        // key was.
        QCOMPARE(outcome.refusal->text, QStringLiteral("valores [0..9] ou [A..P]"));
        QCOMPARE(outcome.refusal->kind, Notice::Error);
        QCOMPARE(outcome.refusal->span, Notice::Glance);
    }
}

void TestLevelInput::codes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");

    QTest::newRow("letters") << "mat"
                             << "MAT";
    QTest::newRow("mixed with digits") << "m1a"
                                       << "M1A";
    // Upper-casing follows Unicode, so accented letters such as ç and ã become Ç and Ã.
    QTest::newRow("accented") << "ção"
                              << "ÇÃO";
    QTest::newRow("already upper") << "GER"
                                   << "GER";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLevelInput::codes()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    // The empty row shows that an empty input gives an empty code.
    QCOMPARE(typedCode(typed), code);
}

QTEST_APPLESS_MAIN(TestLevelInput)
#include "tst_levelinput.moc"
