/*
 * Tests CompanionPrint, which turns a roster MemTable into the rows and variable values used for
 * name tickets and attendance lists. nameTicket either sorts the roster by name or yields 50 blank
 * rows; attendance either keeps the roster's screen order or numbers blank copies. setStudent
 * picks the row that value() and picture() read. sources() and callbacks() feed
 * report::prepareReport, so a layout band prints once per student. The column helper flattens one
 * field so whole columns can be compared.
 */
#include "core/memtable/MemTable.h"
#include "core/printing/CompanionPrint.h"
#include "core/report/LayoutJson.h"
#include "core/report/ReportPreparer.h"

#include <QTest>

using namespace corvela;
using namespace corvela::printing;

namespace {

// A roster as the screen shows it: not in name order, with a column of its own.
MemTable roster()
{
    // The rows are entered as 0003, 0001, 0002, so name order, number order and screen order can
    // be told apart.
    MemTable rows({{QStringLiteral("na"), FieldType::Text, 10},
                   {QStringLiteral("nome"), FieldType::Text, 60},
                   {QStringLiteral("turma"), FieldType::Text, 5}});
    rows.appendRow({QStringLiteral("0003"), QStringLiteral("Carla"), QStringLiteral("3A")});
    rows.appendRow({QStringLiteral("0001"), QStringLiteral("Ana"), QStringLiteral("3B")});
    rows.appendRow({QStringLiteral("0002"), QStringLiteral("Bruno"), QStringLiteral("3A")});
    return rows;
}

// Collects the text of one field for every row, in row order.
QStringList column(const MemTable& rows, const QString& field)
{
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row)
        values.append(rows.text(row, field));
    return values;
}

} // namespace

class TestCompanionPrint : public QObject
{
    Q_OBJECT

private slots:
    void ticketRows_data();
    void ticketRows();
    void ticketValuesFollowTheStudent();
    void attendanceRows_data();
    void attendanceRows();
    void attendanceValues_data();
    void attendanceValues();
    void photosOnlyForFotoPictures();
    void reportPrintsOneTicketPerStudent();
};

void TestCompanionPrint::ticketRows_data()
{
    QTest::addColumn<bool>("withRoster");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("com cadastro, by name") << true << QStringList{"Ana", "Bruno", "Carla"};
    // Without a roster, a ticket print has 50 rows whose names are all empty.
    QTest::newRow("em branco") << false << QStringList(50, QString());
}

void TestCompanionPrint::ticketRows()
{
    QFETCH(bool, withRoster);
    QFETCH(QStringList, names);
    const MemTable rows = roster();
    // The roster is passed by address and stays alive for the whole test.
    const CompanionPrint print = CompanionPrint::nameTicket(&rows, withRoster, QStringLiteral("F1"));
    QCOMPARE(column(print.students(), QStringLiteral("nome")), names);
}

void TestCompanionPrint::ticketValuesFollowTheStudent()
{
    const MemTable rows = roster();
    CompanionPrint print = CompanionPrint::nameTicket(&rows, true, QStringLiteral("Folha1"));
    // Indexes count in name order: index 2 is the third name, which is roster row 0003.
    print.setStudent(2);
    // Variable names match in any case: NO, nu, Tipo and TIPO all resolve. NO gives the nome
    // field, NU gives na, and TIPO gives the type string passed to nameTicket.
    QCOMPARE(print.value(QStringLiteral("NO")), QStringLiteral("Carla"));
    QCOMPARE(print.value(QStringLiteral("nu")), QStringLiteral("0003"));
    QCOMPARE(print.value(QStringLiteral("Tipo")), QStringLiteral("Folha1"));
    print.setStudent(0);
    QCOMPARE(print.value(QStringLiteral("NO")), QStringLiteral("Ana"));

    CompanionPrint blank = CompanionPrint::nameTicket(&rows, false, QStringLiteral("Folha1"));
    // Index 49 is the last of the 50 blank rows. Its name is empty, but the type is still filled
    // in.
    blank.setStudent(49);
    QCOMPARE(blank.value(QStringLiteral("NO")), QString());
    QCOMPARE(blank.value(QStringLiteral("TIPO")), QStringLiteral("Folha1"));
}

void TestCompanionPrint::attendanceRows_data()
{
    QTest::addColumn<bool>("personalised");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("numbers");
    // A personalised print keeps the screen order and ignores the copy count, giving 3 rows and
    // not 5.
    QTest::newRow("personalised: the roster as on screen")
        << true << 5 << QStringList{"0003", "0001", "0002"};
    // A blank print makes one row per copy, numbered from 1 in the na field.
    QTest::newRow("blank: copies numbered") << false << 5 << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("blank: one copy") << false << 1 << QStringList{"1"};
}

void TestCompanionPrint::attendanceRows()
{
    QFETCH(bool, personalised);
    QFETCH(int, copies);
    QFETCH(QStringList, numbers);
    const MemTable rows = roster();
    const CompanionPrint print =
        CompanionPrint::attendance(&rows, personalised, copies, QStringLiteral("Simulado"), u'B');
    QCOMPARE(column(print.students(), QStringLiteral("na")), numbers);
}

void TestCompanionPrint::attendanceValues_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::newRow("project") << "Simulado"
                             << "TIPO"
                             << "Simulado";
    // With an empty project name, the tipo variable falls back to "avulso".
    QTest::newRow("no project") << ""
                                << "tipo"
                                << "avulso";
    // The single-letter variable A yields the sheet letter given to attendance, which is C in
    // attendanceValues.
    QTest::newRow("letter") << "Simulado"
                            << "A"
                            << "C";
    // Any other name, MAX included, yields a single dot.
    QTest::newRow("anything else") << "Simulado"
                                   << "NO"
                                   << ".";
    QTest::newRow("max is not a sheet's here") << "Simulado"
                                               << "MAX"
                                               << ".";
}

void TestCompanionPrint::attendanceValues()
{
    QFETCH(QString, project);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    const MemTable rows = roster();
    const CompanionPrint print = CompanionPrint::attendance(&rows, true, 1, project, u'C');
    QCOMPARE(print.value(variable), value);
}

void TestCompanionPrint::photosOnlyForFotoPictures()
{
    const MemTable rows = roster();
    CompanionPrint print = CompanionPrint::attendance(&rows, true, 1, QString(), u'A');
    // The callback receives the students table and the current row. Here row 0001 paints red and
    // every other row paints blue, so the colour shows which row picture() used.
    print.setPhotos([](const MemTable& students, int row) {
        QImage photo(4, 4, QImage::Format_RGB32);
        photo.fill(students.text(row, u"na") == u"0001" ? Qt::red : Qt::blue);
        return photo;
    });
    // A personalised attendance keeps screen order, so index 1 is roster row 0001.
    print.setStudent(1);
    QCOMPARE(print.picture(QStringLiteral("foto")).pixelColor(0, 0), QColor(Qt::red));
    print.setStudent(0);
    QCOMPARE(print.picture(QStringLiteral("foto")).pixelColor(0, 0), QColor(Qt::blue));
    // Only the picture named foto goes through the callback; any other name gives a null image.
    QVERIFY(print.picture(QStringLiteral("logo")).isNull());
}

void TestCompanionPrint::reportPrintsOneTicketPerStudent()
{
    // A minimal layout: one masterData band over source XCADA, whose text uses bracketed variables
    // resolved per row.
    auto layout = report::parseLayout(R"({"name": "Filipeta", "bands": [
        {"type": "masterData", "source": "XCADA", "height": 10, "objects": [
            {"type": "text", "rect": [0, 0, 80, 8], "text": "[NU] [NO] [TIPO]"}]}]})");
    QVERIFY2(layout, qPrintable(layout.error()));
    const MemTable rows = roster();
    CompanionPrint print = CompanionPrint::nameTicket(&rows, true, QStringLiteral("F2"));
    // sources() supplies XCADA as the sorted ticket rows, and callbacks() resolves NU, NO and TIPO
    // for each row the band prints.
    auto prepared = report::prepareReport(layout.value(), print.sources(), print.callbacks());
    QVERIFY2(prepared, qPrintable(prepared.error()));
    QStringList texts;
    for (const report::DrawCommand& command : prepared.value().page(0).commands)
        texts.append(command.text);
    // Each band row gives one text command, in name order: 0001, 0002, 0003.
    QCOMPARE(texts, (QStringList{"0001 Ana F2", "0002 Bruno F2", "0003 Carla F2"}));
}

QTEST_GUILESS_MAIN(TestCompanionPrint)
#include "tst_companionprint.moc"
