/*
 * Exercises ManualEntry, the keyboard model of a manual answer sheet, with no database involved.
 * keyRule maps each key to an answer letter, a blank or a refusal, and type stores that result at
 * the cursor and advances it over a grid of ten columns per row. setQuestionCount bounds the
 * cursor, carrega and answerText move the answers in and out as text, and takeNumber, confere and
 * limpa decide the student fields on screen. cardEntry packs all of this into a CardEntry for
 * saving, and bookletOf reads one sheet's digit from a booklet map.
 */
#include "core/batch/manual/ManualEntry.h"

#include <QTest>

using namespace corvela::batch;

class TestManualEntry : public QObject
{
    Q_OBJECT

private slots:
    void keyRule_data();
    void keyRule();
    void questionCount_data();
    void questionCount();
    void cursorWalksTheGrid();
    void stopsAfterTheLastQuestion();
    void refusedKeyEmptiesTheQuestion();
    void answerTextIsPadded();
    void loadingAnswers();
    void loadingNothingKeepsTheAnswers();
    void studentOnScreen();
    void cardEntry();
    void bookletOf_data();
    void bookletOf();
};

void TestManualEntry::keyRule_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QChar>("stored");

    // The digits 1 to 5 stand for the letters A to E, and a letter typed in either case is stored
    // in upper case.
    const QString digits = QStringLiteral("12345");
    const QString letters = QStringLiteral("ABCDE");
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("digit %c", char(digits[i].unicode())) << digits[i] << true << letters[i];
        QTest::addRow("upper %c", char(letters[i].unicode())) << letters[i] << true << letters[i];
        QTest::addRow("lower %c", char(letters[i].toLower().unicode()))
            << letters[i].toLower() << true << letters[i];
    }
    // 0, space, comma and period are accepted as a blank answer.
    for (const QChar blank : QStringLiteral("0 ,."))
        QTest::addRow("blank '%c'", char(blank.unicode())) << blank << true << QChar(u' ');
    // Any other key is refused and stores a null QChar; these row names use hex because tab cannot
    // be printed.
    for (const QChar refused : QStringLiteral("Ff69-*xZ\t"))
        QTest::addRow("refused 0x%x", refused.unicode()) << refused << false << QChar();
}

void TestManualEntry::keyRule()
{
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    QFETCH(QChar, stored);

    const KeyOutcome outcome = ManualEntry::keyRule(key);
    QCOMPARE(outcome.accepted, accepted);
    QCOMPARE(outcome.stored, stored);

    // The same key sent through type: an accepted key moves the cursor from 4 to 5, while a
    // refused one leaves it there and empties the cell.
    ManualEntry entry;
    entry.setQuestionCount(10);
    entry.limpaCell();
    entry.moveTo(4);
    entry.type(key);
    QCOMPARE(entry.answer(4), stored);
    QCOMPARE(entry.cursor(), accepted ? 5 : 4);
}

void TestManualEntry::questionCount_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("taken");

    // Counts below 3, above 120 or negative fall back to 120, and counts from 3 to 120 are kept.
    QTest::newRow("zero") << 0 << 120;
    QTest::newRow("two") << 2 << 120;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("forty-five") << 45 << 45;
    QTest::newRow("full") << 120 << 120;
    QTest::newRow("too many") << 121 << 120;
    QTest::newRow("negative") << -5 << 120;
}

void TestManualEntry::questionCount()
{
    QFETCH(int, given);
    QFETCH(int, taken);

    ManualEntry entry;
    entry.setQuestionCount(given);
    QCOMPARE(entry.questionCount(), taken);
    // moveTo accepts only 1 up to the count, and a refused move leaves the cursor where it was.
    QVERIFY(entry.moveTo(taken));
    QVERIFY(!entry.moveTo(taken + 1));
    QVERIFY(!entry.moveTo(0));
    QCOMPARE(entry.cursor(), taken);
}

void TestManualEntry::cursorWalksTheGrid()
{
    ManualEntry entry;
    entry.setQuestionCount(120);

    // The end of a row leads to column 1 of the next row.
    QVERIFY(entry.moveTo(ManualEntry::question(3, 10)));
    // question(row, column) numbers the cells row by row with ten columns each, so row 3, column
    // 10 is 30 and the next key moves the cursor to 31.
    QCOMPARE(entry.cursor(), 30);
    entry.type(u'a');
    QCOMPARE(ManualEntry::rowOf(entry.cursor()), 4);
    QCOMPARE(ManualEntry::columnOf(entry.cursor()), 1);

    // The last cell leads back to row 1, column 1.
    QVERIFY(entry.moveTo(ManualEntry::question(12, 10)));
    QCOMPARE(entry.cursor(), 120);
    entry.type(u'b');
    // With all 120 questions the cursor wraps instead of going past the count. Cell 31 was never
    // typed or cleared, so it stays a null QChar.
    QCOMPARE(entry.cursor(), 1);
    QVERIFY(!entry.pastCount());
    QCOMPARE(entry.answer(120), QChar(u'B'));
    QCOMPARE(entry.answer(31), QChar());
}

void TestManualEntry::stopsAfterTheLastQuestion()
{
    ManualEntry entry;
    entry.setQuestionCount(45);
    entry.limpaCell();
    for (int q = 1; q <= 45; ++q) {
        QVERIFY(!entry.pastCount());
        // As q goes from 1 to 5 the key runs 2, 3, 4, 5, 1, so the text starts BCDEAB. With fewer
        // than 120 questions the cursor ends one past the last question instead of wrapping.
        entry.type(QChar(u'1' + q % 5));
    }
    QVERIFY(entry.pastCount());
    QCOMPARE(entry.cursor(), 46);

    // Keys past the count land nowhere.
    entry.type(u'c');
    // The cell past the count still holds the blank that limpaCell left, and answerText covers
    // only the 45 counted questions.
    QCOMPARE(entry.answer(46), QChar(u' '));
    QCOMPARE(entry.cursor(), 46);
    QCOMPARE(entry.answerText().size(), 45);
    QCOMPARE(entry.answerText().left(6), QStringLiteral("BCDEAB"));
}

void TestManualEntry::refusedKeyEmptiesTheQuestion()
{
    ManualEntry entry;
    entry.setQuestionCount(5);
    entry.carrega(QStringLiteral("ABCDE"));
    entry.moveTo(3);
    QVERIFY(!entry.type(u'F').accepted);
    QCOMPARE(entry.answer(3), QChar());
    QCOMPARE(entry.cursor(), 3);
    // The emptied cell shows as a space both in the text and in the card to be saved.
    QCOMPARE(entry.answerText(), QStringLiteral("AB DE"));
    QCOMPARE(entry.cardEntry(QStringLiteral("1"), 1, u'0').answers, QStringLiteral("AB DE"));
}

void TestManualEntry::answerTextIsPadded()
{
    ManualEntry entry;
    entry.setQuestionCount(8);
    entry.limpa();
    // Right after limpa nothing has been entered and the text is empty; one key makes it the full
    // eight characters, with blanks around D.
    QCOMPARE(entry.answerText(), QString());
    entry.moveTo(3);
    entry.type(u'4');
    QCOMPARE(entry.answerText(), QStringLiteral("  D     "));
}

void TestManualEntry::loadingAnswers()
{
    ManualEntry entry;
    entry.setQuestionCount(10);
    entry.moveTo(7);
    // Loaded text is kept as stored, except that '-' shows as a space. The cursor returns to
    // question 1, and the text is padded to the count of 10.
    QVERIFY(entry.carrega(QStringLiteral("A-C*.")));
    QCOMPARE(entry.cursor(), 1);
    QCOMPARE(entry.answerText(), QStringLiteral("A C*.     "));
    QCOMPARE(entry.answer(4), QChar(u'*'));
    // Positions the stored answers do not reach are blanks, up to the last slot.
    QCOMPARE(entry.answer(6), QChar(u' '));
    QCOMPARE(entry.answer(120), QChar(u' '));
}

void TestManualEntry::loadingNothingKeepsTheAnswers()
{
    ManualEntry entry;
    entry.setQuestionCount(4);
    entry.carrega(QStringLiteral("ABCD"));
    // Loading an empty string is refused: the text then reads empty, yet the cells keep their
    // earlier letters.
    QVERIFY(!entry.carrega(QString()));
    QCOMPARE(entry.answerText(), QString());
    QCOMPARE(entry.answer(2), QChar(u'B'));
}

void TestManualEntry::studentOnScreen()
{
    const EntryStudent roster{QStringLiteral("1234567"), QStringLiteral("G77"), QStringLiteral("Ana"),
                              QStringLiteral("1000"),    QStringLiteral("12"),  QStringLiteral("B")};
    const EntryCard card{QStringLiteral("1234567"),   QStringLiteral("0123456789"), QStringLiteral("C55"),
                         QStringLiteral("2000"),      QStringLiteral("9"),          QStringLiteral("C"),
                         QStringLiteral("0000000000")};
    const QString na = QStringLiteral("1234567");

    ManualEntry entry;
    // The roster record is shown when one is given. Without it, na comes from the typed number and
    // ngi, fr, gr and sl come from the card; with neither, those fields show dashes four, three
    // and one wide.
    entry.takeNumber(na, roster, card);
    QCOMPARE(entry.student().nome, QStringLiteral("Ana"));
    QCOMPARE(entry.student().ngi, QStringLiteral("G77"));

    entry.takeNumber(na, std::nullopt, card);
    QCOMPARE(entry.student().na, na);
    QCOMPARE(entry.student().ngi, QStringLiteral("C55"));
    QCOMPARE(entry.student().fr, QStringLiteral("2000"));
    QCOMPARE(entry.student().gr, QStringLiteral("9"));
    QCOMPARE(entry.student().sl, QStringLiteral("C"));

    entry.takeNumber(na, std::nullopt, std::nullopt);
    QCOMPARE(entry.student().na, na);
    QCOMPARE(entry.student().ngi, QString());
    QCOMPARE(entry.student().fr, QStringLiteral("----"));
    QCOMPARE(entry.student().gr, QStringLiteral("---"));
    QCOMPARE(entry.student().sl, QStringLiteral("-"));

    // confere with no roster record also blanks na, which takeNumber does not do.
    entry.confere(na, roster);
    QCOMPARE(entry.student().fr, QStringLiteral("1000"));
    entry.confere(na, std::nullopt);
    QCOMPARE(entry.student().na, QString());
    QCOMPARE(entry.student().fr, QStringLiteral("----"));

    // limpa marks the fields with asterisks rather than dashes.
    entry.limpa();
    QCOMPARE(entry.student().fr, QStringLiteral("****"));
    QCOMPARE(entry.student().gr, QStringLiteral("***"));
    QCOMPARE(entry.student().sl, QStringLiteral("*"));
}

void TestManualEntry::cardEntry()
{
    ManualEntry entry;
    entry.setQuestionCount(6);
    entry.limpa();
    entry.takeStudent({QStringLiteral("42"), QStringLiteral("G42"), QStringLiteral("Rui"),
                       QStringLiteral("1000"), QStringLiteral("12"), QStringLiteral("A")});
    entry.moveTo(2);
    entry.type(u'2');
    entry.type(u'.');
    entry.type(u'e');

    // The keys 2, '.' and e fill questions 2 to 4 with B, a blank and E. na, the sheet and the
    // booklet come from the arguments, and the student fields come from takeStudent.
    const CardEntry card = entry.cardEntry(QStringLiteral("42"), 2, u'3');
    QCOMPARE(card.na, QStringLiteral("42"));
    QCOMPARE(card.ngi, QStringLiteral("G42"));
    QCOMPARE(card.fr, QStringLiteral("1000"));
    QCOMPARE(card.gr, QStringLiteral("12"));
    QCOMPARE(card.sl, QStringLiteral("A"));
    QCOMPARE(card.sheet, 2);
    QCOMPARE(card.booklet, QChar(u'3'));
    QCOMPARE(card.questionCount, 6);
    // Untouched questions are blanks too: the stored string always has the sheet's length.
    QCOMPARE(card.answers, QStringLiteral(" B E  "));
    QVERIFY(card.manual);
    QVERIFY(!card.essay);
}

void TestManualEntry::bookletOf_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QChar>("digit");

    // The map holds one digit per sheet, starting with sheet 1; a sheet beyond the end of a short
    // or empty map reads '0'.
    QTest::newRow("first") << QStringLiteral("3000000000") << 1 << QChar(u'3');
    QTest::newRow("second") << QStringLiteral("0500000000") << 2 << QChar(u'5');
    QTest::newRow("last") << QStringLiteral("0000000004") << 10 << QChar(u'4');
    QTest::newRow("short map") << QStringLiteral("12") << 5 << QChar(u'0');
    QTest::newRow("empty map") << QString() << 1 << QChar(u'0');
}

void TestManualEntry::bookletOf()
{
    QFETCH(QString, map);
    QFETCH(int, sheet);
    QFETCH(QChar, digit);
    QCOMPARE(ManualEntry::bookletOf(map, sheet), digit);
}

QTEST_GUILESS_MAIN(TestManualEntry)
#include "tst_manualentry.moc"
