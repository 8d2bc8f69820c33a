/*
 * Checks fieldText, which takes raw text, a maximum length and a FieldShape and returns a Result
 * holding either the text to store or an error message. The cleaned rows show what is trimmed or
 * stripped for each shape. The refused rows show that control characters, including separators
 * beyond ASCII, and overlong text are refused, with a message naming the character's code or the
 * limit.
 */
#include "core/common/FieldText.h"

#include <QTest>

using namespace corvela;

// Lets FieldShape serve as a QTest data column.
Q_DECLARE_METATYPE(corvela::FieldShape)

class TestFieldText : public QObject
{
    Q_OBJECT

private slots:
    void cleaned_data();
    void cleaned();
    void refused_data();
    void refused();
};

// What a school's spreadsheet or another system's document brings along and what is stored.
void TestFieldText::cleaned_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<FieldShape>("shape");
    QTest::addColumn<QString>("stored");

    // Line fields are trimmed at both ends.
    QTest::newRow("name typed with a trailing space") << "Ana Souza " << FieldShape::Line << "Ana Souza";
    // The no-break spaces around the number are trimmed like plain spaces.
    QTest::newRow("number pasted from a web page")
        << QStringLiteral("\u00A00012345\u00A0") << FieldShape::Line << "0012345";
    // Invisible marks, such as the right-to-left mark, the zero-width space and the byte order
    // mark, are removed, even from inside the text.
    QTest::newRow("right-to-left mark copied with a number")
        << QStringLiteral("\u200F0012345") << FieldShape::Line << "0012345";
    QTest::newRow("zero-width space inside a name")
        << QStringLiteral("Jo\u200Bão") << FieldShape::Line << QStringLiteral("João");
    QTest::newRow("byte order mark at the start")
        << QStringLiteral("\uFEFFnome") << FieldShape::Line << "nome";
    // Positions fields are not trimmed: each character stands for a question, so the leading and
    // trailing blanks stay.
    QTest::newRow("key with question 1 blank keeps its place")
        << " BCDE " << FieldShape::Positions << " BCDE ";
    // Paragraph keeps the inner CR LF and the tab but still trims the trailing space.
    QTest::newRow("notes over two lines") << "turma da manhã\r\nsala 3\t(térreo) " << FieldShape::Paragraph
                                          << "turma da manhã\r\nsala 3\t(térreo)";
    // The emoji's surrogate pair is neither removed nor split.
    QTest::newRow("emoji kept whole")
        << QStringLiteral("Bia 🙂") << FieldShape::Line << QStringLiteral("Bia 🙂");
}

void TestFieldText::cleaned()
{
    QFETCH(QString, raw);
    QFETCH(FieldShape, shape);
    QFETCH(QString, stored);
    // Every cleaned row is checked against a limit of 50 characters.
    const Result<QString> text = fieldText(raw, 50, shape);
    QVERIFY2(text.ok(), qPrintable(text.error()));
    QCOMPARE(text.value(), stored);
}

void TestFieldText::refused_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<FieldShape>("shape");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("error");

    // The message gives the decimal code of the first control character; CR is 13, so the LF after
    // it is never named.
    QTest::newRow("line break inside a student number")
        << "0012345\r\n0099" << FieldShape::Line << 10 << "caractere de controle (código 13) no texto";
    QTest::newRow("tab inside a name")
        << "Ana\tSouza" << FieldShape::Line << 50 << "caractere de controle (código 9) no texto";
    // U+2028 (8232) counts as a control character even in a Positions field.
    QTest::newRow("line separator in a key") << QStringLiteral("AB\u2028CD") << FieldShape::Positions << 120
                                             << "caractere de controle (código 8232) no texto";
    // Escape (27) is refused even in a Paragraph, which allows CR, LF and tab.
    QTest::newRow("escape in notes") << QStringLiteral("nota\u001B[31m") << FieldShape::Paragraph << 2000
                                     << "caractere de controle (código 27) no texto";
    // Trimmed, the number still has 11 characters, one over the limit of 10.
    QTest::newRow("number longer than the batch column")
        << " 00123456789 " << FieldShape::Line << 10 << "no máximo 10 caracteres";
}

void TestFieldText::refused()
{
    QFETCH(QString, raw);
    QFETCH(FieldShape, shape);
    QFETCH(int, maxLength);
    QFETCH(QString, error);
    const Result<QString> text = fieldText(raw, maxLength, shape);
    QVERIFY(!text.ok());
    QCOMPARE(text.error(), error);
}

QTEST_APPLESS_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
