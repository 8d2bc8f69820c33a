/*
 * Data-driven QtTest cases for the project naming rules: project names, roster names, reference
 * names made of a name and a numeric id, and the sheet letters A to J with the sheet and table
 * names built from them. Each `_data` slot adds one row per case, and its paired slot fetches that
 * row and compares the function's result with the expected column.
 */
#include "core/project/ProjectNames.h"

#include <QTest>

using namespace corvela;

class TestProjectNames : public QObject
{
    Q_OBJECT

private slots:
    void projectNames_data();
    void projectNames();
    void rosterNames_data();
    void rosterNames();
    void referenceNames_data();
    void referenceNames();
    void sheets_data();
    void sheets();
};

void TestProjectNames::projectNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("Prova01") << "Prova01" << true;
    QTest::newRow("_prova1") << "_prova1" << true;
    // Eight characters pass and nine fail, so the project-name limit sits exactly at eight.
    QTest::newRow("eight characters") << "ABCDEFGH" << true;
    QTest::newRow("nine characters") << "ABCDEFGHI" << false;
    QTest::newRow("starts with a digit") << "1prova" << false;
    QTest::newRow("hyphen") << "prova-1" << false;
    QTest::newRow("blank") << "prova 1" << false;
    QTest::newRow("accent") << "prová" << false;
    QTest::newRow("quote") << "p'x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestProjectNames::projectNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(project::isValidProjectName(name), valid);
}

void TestProjectNames::rosterNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("cadastro") << "cadastro" << true;
    // Forty characters pass and forty-one fail, so the roster-name limit is forty.
    QTest::newRow("forty") << QString(40, u'a') << true;
    QTest::newRow("forty-one") << QString(41, u'a') << false;
    QTest::newRow("digit first") << "2024alunos" << false;
    QTest::newRow("semicolon") << "a;drop" << false;
}

void TestProjectNames::rosterNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(project::isValidRosterName(name), valid);
}

void TestProjectNames::referenceNames_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("valid");
    QTest::newRow("Prova01_57") << "Prova01_57" << true;
    QTest::newRow("underscore in the name") << "_p_x_3" << true;
    // The id after the last underscore must be present, positive and written without a leading
    // zero, so "_0" and "_057" fail.
    QTest::newRow("no id") << "Prova01_" << false;
    QTest::newRow("zero id") << "Prova01_0" << false;
    QTest::newRow("leading zero") << "Prova01_057" << false;
    QTest::newRow("bad name") << "1x_5" << false;
    QTest::newRow("injection") << "P_1;drop" << false;
}

void TestProjectNames::referenceNames()
{
    QFETCH(QString, reference);
    QFETCH(bool, valid);
    QCOMPARE(project::isValidReferenceName(reference), valid);
    // A valid reference is split at its last underscore, so "_p_x_3" gives the name "_p_x" and the
    // id 3, and referenceName must rebuild exactly the same text.
    if (valid)
        QCOMPARE(project::referenceName(reference.left(reference.lastIndexOf(u'_')),
                                        reference.mid(reference.lastIndexOf(u'_') + 1).toInt()),
                 reference);
}

void TestProjectNames::sheets_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("letter");
    QTest::newRow("first") << 1 << "A";
    QTest::newRow("tenth") << 10 << "J";
    // Indexes outside 1 to 10 give a null QChar, which the test expects as an empty string.
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("eleventh") << 11 << "";
}

void TestProjectNames::sheets()
{
    QFETCH(int, index);
    QFETCH(QString, letter);
    const QChar c = project::sheetLetter(index);
    // A null QChar is mapped to an empty QString because QString(QChar()) would be a one-character
    // string and would not match "".
    QCOMPARE(c.isNull() ? QString() : QString(c), letter);
    if (!letter.isEmpty()) {
        QCOMPARE(project::sheetIndex(c), index);
        QCOMPARE(project::sheetName(QStringLiteral("Prova01"), index), QStringLiteral("Prova01_") + letter);
    }
    // 'K', one past J, maps back to 0; this is checked on every row.
    QCOMPARE(project::sheetIndex(u'K'), 0);
    // projectTable appends the suffix to the reference with an underscore.
    QCOMPARE(project::projectTable(QStringLiteral("Prova01_57"), QStringLiteral("lote")),
             QStringLiteral("Prova01_57_lote"));
}

QTEST_GUILESS_MAIN(TestProjectNames)
#include "tst_projectnames.moc"
