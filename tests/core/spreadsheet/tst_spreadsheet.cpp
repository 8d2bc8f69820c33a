/*
 * Tests spreadsheet import through readSpreadsheet and export through writeXlsx and
 * writeXlsxSheet. Every read is compared as rows of strings. xlsx input is built by hand:
 * worksheet wraps sheet XML, xlsxParts assembles the package parts and their relationships,
 * partNamed lets a test edit one part in place, and storedZip packs the parts into a minimal zip.
 * .xls input comes from XlsFixture, and delimited input from raw bytes. Failure cases expect
 * readSpreadsheet to fail with a message, and size limits to fail with a fixed prefix plus a word
 * naming the limit.
 */
#include "core/memtable/MemTable.h"
#include "core/spreadsheet/SpreadsheetReader.h"
#include "core/spreadsheet/XlsxPackage.h"
#include "core/spreadsheet/XlsxWriter.h"
#include "support/TestFiles.h"
#include "support/XlsFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <functional>
#include <sys/stat.h>

using namespace corvela;
using namespace corvela::spreadsheet;
using Rows = QList<QStringList>;

using corvela::test::writeFile;

namespace {

// Bitwise CRC over each byte, low bit first. The mask 0u - (crc & 1) is all ones when the low bit
// is set and zero otherwise, so the constant is XORed in only for odd values, without a branch.
// Empty input gives ~0xFFFFFFFF, which is 0.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : data) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void put16(QByteArray& out, quint16 v)
{
    // Zip fields are little-endian whatever the host order, so values go through qToLittleEndian,
    // not a plain cast.
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

using Parts = QList<QPair<QString, QByteArray>>;

// A zip of uncompressed entries: enough to hand-build an .xlsx package part by part. With
// `deflated`, entries are compressed, as a small file that unpacks to a great deal.
QByteArray storedZip(const Parts& parts, bool deflated = false)
{
    QByteArray local, central;
    for (const auto& [name, data] : parts) {
        const QByteArray fileName = name.toUtf8();
        // Taken before this entry is appended, so the central record points at the start of this
        // entry's local record.
        const quint32 offset = quint32(local.size());
        // qCompress gives a size, a zlib header, the raw deflate stream and a checksum.
        const QByteArray zlib = deflated ? qCompress(data, 9) : QByteArray();
        // The slice drops the six leading bytes and the four trailing ones; for a 30-byte
        // qCompress result it keeps bytes 6 to 25, which is 20 bytes.
        const QByteArray stored = deflated ? zlib.mid(6, zlib.size() - 10) : data;
        QByteArray common;
        put16(common, 20);               // version needed
        put16(common, 0);                // flags
        put16(common, deflated ? 8 : 0); // deflated or stored
        put16(common, 0);                // time
        put16(common, 0x21);             // 1 Jan 1980
        // The CRC and the uncompressed size come from the original data, and the compressed size
        // from the stored bytes; for uncompressed entries the two sizes are equal.
        put32(common, crc32(data));
        put32(common, quint32(stored.size()));
        put32(common, quint32(data.size()));
        put16(common, quint16(fileName.size()));
        put16(common, 0); // extra field

        put32(local, 0x04034b50);
        local += common + fileName + stored;

        put32(central, 0x02014b50);
        put16(central, 20); // made by
        // The central record repeats the same common block, so the local and central headers
        // always agree.
        central += common;
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        put32(central, offset);
        central += fileName;
    }
    // The central directory sits right after the local records, so its offset equals local.size();
    // part counts are written as 16 bits, so one package holds at most 65535 parts.
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, quint16(parts.size()));
    put16(end, quint16(parts.size()));
    put32(end, quint32(central.size()));
    put32(end, quint32(local.size()));
    put16(end, 0);
    return local + central + end;
}

// Namespace URIs spliced into every generated part, so the reader sees the same namespaces a real
// package uses.
const QByteArray mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray worksheet(const QByteArray& inner)
{
    // Declares the main namespace as the default, so the unprefixed elements in inner belong to
    // it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + mainNs + "\">" + inner +
           "</worksheet>";
}

// The parts of a package whose workbook lists the given sheet parts in that order, with optional
// shared strings and styles; `workbookPr` goes inside the workbook element.
Parts xlsxParts(const QList<QByteArray>& sheets, const QByteArray& sharedStrings = {},
                const QByteArray& styles = {}, const QByteArray& workbookPr = {})
{
    QByteArray sheetList, rels;
    Parts parts;
    for (int i = 0; i < sheets.size(); ++i) {
        // One-based: sheet i becomes "Folha n" with relationship rIdSheet n, pointing at
        // worksheets/sheet n.xml, for i = 0 giving n = 1.
        const QByteArray n = QByteArray::number(i + 1);
        sheetList += "<sheet name=\"Folha" + n + "\" sheetId=\"" + n + "\" r:id=\"rIdSheet" + n + "\"/>";
        rels += "<Relationship Id=\"rIdSheet" + n + "\" Type=\"" + relNs +
                "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets.at(i)});
    }
    // An empty argument means no shared-strings part and no relationship to it at all, not an
    // empty one.
    if (!sharedStrings.isEmpty()) {
        rels +=
            "<Relationship Id=\"rIdS\" Type=\"" + relNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      "<sst xmlns=\"" + mainNs + "\">" + sharedStrings + "</sst>"});
    }
    if (!styles.isEmpty()) {
        // This target is an absolute part name, while the sheet and shared-string targets are
        // relative to the workbook folder.
        rels += "<Relationship Id=\"rIdT\" Type=\"" + relNs + "/styles\" Target=\"/xl/styles.xml\"/>";
        parts.append({QStringLiteral("xl/styles.xml"),
                      "<styleSheet xmlns=\"" + mainNs + "\">" + styles + "</styleSheet>"});
    }
    // Prepended in reverse, so the final order is content types, root relationships, workbook,
    // workbook relationships, then sheets, shared strings and styles.
    parts.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"),
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                       rels + "</Relationships>"});
    parts.prepend({QStringLiteral("xl/workbook.xml"), "<workbook xmlns=\"" + mainNs + "\" xmlns:r=\"" +
                                                          relNs + "\">" + workbookPr + "<sheets>" +
                                                          sheetList + "</sheets></workbook>"});
    parts.prepend({QStringLiteral("_rels/.rels"),
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" +
                       relNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    parts.prepend({QStringLiteral("[Content_Types].xml"),
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
    return parts;
}

QByteArray xlsxPackage(const QList<QByteArray>& sheets, const QByteArray& sharedStrings = {},
                       const QByteArray& styles = {}, const QByteArray& workbookPr = {})
{
    return storedZip(xlsxParts(sheets, sharedStrings, styles, workbookPr));
}

QByteArray& partNamed(Parts& parts, const QString& name)
{
    // Returns a reference into the list, so the caller edits that part in place before packing; a
    // missing name ends the whole run through qFatal.
    for (auto& part : parts)
        if (part.first == name)
            return part.second;
    qFatal("no part %s", qPrintable(name));
}

// Styles: 0 general, 1 built-in date (14), 2 "dd/mm/yyyy", 3 "0.00", 4 a quoted word with a "d"
// in it, 5 minutes and seconds, 6 a long date with a locale tag.
const QByteArray dateStyles = "<numFmts count=\"5\">"
                              "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
                              "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/>"
                              "<numFmt numFmtId=\"166\" formatCode=\"&quot;dia&quot;\\ 0\"/>"
                              "<numFmt numFmtId=\"167\" formatCode=\"mm:ss\"/>"
                              "<numFmt numFmtId=\"168\" formatCode=\"[$-416]d\\ mmmm\\ yyyy\"/>"
                              "</numFmts><cellXfs count=\"7\">"
                              "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                              "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/>"
                              "<xf numFmtId=\"168\"/></cellXfs>";

} // namespace

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    // Each test function starts by checking the shared folder, since every helper writes into it.
    void init() { QVERIFY(m_dir.isValid()); }

    void writtenXlsxReadsBack();
    void writingReplacesTheFileAndLeavesNoTemporary();
    void writingIntoMissingFolderFails();
    void writtenSheetIsNamedFrozenAndNumeric_data();
    void writtenSheetIsNamedFrozenAndNumeric();
    void handBuiltXlsx_data();
    void handBuiltXlsx();
    void xlsxReadsFirstSheetInWorkbookOrder();
    void xls_data();
    void xls();
    void delimited_data();
    void delimited();
    void damagedInputs_data();
    void damagedInputs();
    void oversizedInputsRefused_data();
    void oversizedInputsRefused();
    void formattingFarBelowIsNoData();
    void onlyRegularFilesRead();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    Rows read(const QString& file)
    {
        // A failed read is logged and becomes a single "<error>" row, so it shows up in QCOMPARE
        // as a mismatch instead of ending the test early.
        const Result<SheetData> sheet = readSpreadsheet(file);
        if (!sheet) {
            qWarning() << sheet.error();
            return {{QStringLiteral("<error>")}};
        }
        return sheet.value().rows;
    }

    // One folder for the whole object; data rows reuse fixed names such as "hand.xlsx", so each
    // row overwrites the previous file.
    QTemporaryDir m_dir;
};

void TestSpreadsheet::writtenXlsxReadsBack()
{
    MemTable table({{QStringLiteral("nome"), FieldType::Text, 60},
                    {QStringLiteral("na"), FieldType::Integer},
                    {QStringLiteral("cpf"), FieldType::LargeInt},
                    {QStringLiteral("media"), FieldType::Float},
                    {QStringLiteral("ativo"), FieldType::Boolean},
                    {QStringLiteral("nascimento"), FieldType::DateTime},
                    {QStringLiteral("foto"), FieldType::Blob},
                    {QStringLiteral("codigo"), FieldType::Text, 20}});
    // The last row supplies only the first field; the others stay null.
    table.appendRow({QStringLiteral("Conceição D´Ávila"), 42, qint64(12345678909), 7.5, true,
                     QDateTime(QDate(2023, 3, 15), QTime(0, 0)), QByteArray("\x01\x02"),
                     QStringLiteral("00123")});
    table.appendRow({QStringLiteral("Ana"), QVariant(), QVariant(), 0.1, false, QVariant(), QVariant(),
                     QStringLiteral("123.456.789-09")});
    table.appendRow({QStringLiteral("Bia")});

    const QString file = path(QStringLiteral("export.xlsx"));
    const Status written = writeXlsx(table, file);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    // The expected rows pin the export rules: a header row of field names, booleans as "1" and
    // "0", the date as dd/MM/yyyy, a blob as an empty cell, and "00123" kept as text. The
    // one-value "Bia" row shows trailing empty cells are not returned.
    const Rows expected = {
        {"nome", "na", "cpf", "media", "ativo", "nascimento", "foto", "codigo"},
        {"Conceição D´Ávila", "42", "12345678909", "7.5", "1", "15/03/2023", "", "00123"},
        {"Ana", "", "", "0.1", "0", "", "", "123.456.789-09"},
        {"Bia"},
    };
    QCOMPARE(read(file), expected);
}

void TestSpreadsheet::writingReplacesTheFileAndLeavesNoTemporary()
{
    // A folder of its own, so the listing below sees only what this export leaves.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("turma.xlsx"));
    // The target already exists with other content, so the export must replace it rather than fail
    // or append.
    QVERIFY(writeFile(file, "old contents"));
    MemTable table({{QStringLiteral("na"), FieldType::Text, 7}});
    table.appendRow({QStringLiteral("0000001")});
    QVERIFY(writeXlsx(table, file).ok());

    QCOMPARE(read(file), Rows({{"na"}, {"0000001"}}));
    // Hidden entries are listed too, so a leftover temporary file starting with a dot would still
    // show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("turma.xlsx")});
}

void TestSpreadsheet::writingIntoMissingFolderFails()
{
    MemTable table({{QStringLiteral("na"), FieldType::Text, 7}});
    const Status written = writeXlsx(table, path(QStringLiteral("nowhere/turma.xlsx")));
    QVERIFY(!written.ok());
    QVERIFY(!written.error().isEmpty());
    // A failed write must not create the missing folder.
    QVERIFY(!QFile::exists(path(QStringLiteral("nowhere"))));
}

void TestSpreadsheet::writtenSheetIsNamedFrozenAndNumeric_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("named");
    QTest::newRow("default") << QString() << QStringLiteral("Planilha1");
    QTest::newRow("given") << QStringLiteral("Alunos") << QStringLiteral("Alunos");
    // "/", "[" and "]" each become "_" while spaces stay.
    QTest::newRow("refused characters") << QStringLiteral("Notas 9/A [1]") << QStringLiteral("Notas 9_A _1_");
}

// What a school opens: the sheet named in Portuguese, the heading kept in view, a mark a number the
// spreadsheet sums (not the text "52,2"), and an empty value an empty cell rather than 0.
void TestSpreadsheet::writtenSheetIsNamedFrozenAndNumeric()
{
    QFETCH(QString, asked);
    QFETCH(QString, named);
    MemTable table(
        {{QStringLiteral("nome"), FieldType::Text, 60}, {QStringLiteral("MAT"), FieldType::Float}});
    table.appendRow({QStringLiteral("Júlia"), 52.2});
    table.appendRow({QStringLiteral("Caio"), QVariant()});
    const QString file = path(QStringLiteral("notas.xlsx"));
    const Status written = writeXlsxSheet(table, file, asked);
    QVERIFY2(written.ok(), qPrintable(written.error()));

    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    auto package = XlsxPackage::open(saved.readAll());
    QVERIFY2(package, qPrintable(package.error()));
    const QByteArray workbook = package.value().part(QStringLiteral("xl/workbook.xml")).value();
    QVERIFY2(workbook.contains("<sheet name=\"" + named.toUtf8() + "\""), workbook.constData());
    const QByteArray sheet = package.value().part(QStringLiteral("xl/worksheets/sheet1.xml")).value();
    // ySplit of 1 with a frozen state keeps row 1, the header, in view.
    QVERIFY2(sheet.contains("ySplit=\"1\"") && sheet.contains("state=\"frozen\""), sheet.constData());
    // B2 is a number cell (no t="s"), B3 is not written at all.
    const QRegularExpression numberCell(QStringLiteral("<c r=\"B2\" s=\"\\d+\"><v>52.2</v></c>"));
    QVERIFY2(numberCell.match(QString::fromUtf8(sheet)).hasMatch(), sheet.constData());
    QVERIFY(!sheet.contains("r=\"B3\""));
}

void TestSpreadsheet::handBuiltXlsx_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<QByteArray>("workbookPr");
    QTest::addColumn<Rows>("expected");

    // The expected row shows rich-text runs joined, the phonetic rPh run dropped, the _x000A_
    // escape turned into a newline, and preserved spaces kept.
    QTest::newRow("shared, rich and inline strings")
        << worksheet("<sheetData><row r=\"1\">"
                     "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                     "<c r=\"C1\" t=\"inlineStr\"><is><t>cpf</t></is></c>"
                     "<c r=\"D1\" t=\"inlineStr\"><is><r><t>Ma</t></r><r><rPr><b/></rPr><t "
                     "xml:space=\"preserve\">ria </t></r></is></c>"
                     "<c r=\"E1\" t=\"s\"><v>2</v></c><c r=\"F1\" t=\"s\"><v>3</v></c>"
                     "</row></sheetData>")
        << QByteArray("<si><t>nome</t></si>"
                      "<si><r><t>Jo</t></r><r><rPr><i/></rPr><t>ão</t></r><rPh sb=\"0\" "
                      "eb=\"1\"><t>ジ</t></rPh></si>"
                      "<si><t>linha_x000A_dois</t></si>"
                      "<si><t xml:space=\"preserve\"> </t></si>")
        << QByteArray() << Rows{{"nome", "João", "cpf", "Maria ", "linha\ndois", " "}};

    // Row 2 lands at index 1 and D2 at column 3. The cell with no r follows D2 into column E
    // ("5"). AA5 sits after 26 empty columns. The styled empty A6 gives an empty row, and the row
    // with no r becomes row 7.
    QTest::newRow("gaps keep their places")
        << worksheet("<sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>b2</t></is></c>"
                     "<c r=\"D2\"><v>4</v></c><c><v>5</v></c></row>"
                     "<row r=\"5\"><c r=\"AA5\" t=\"inlineStr\"><is><t>aa5</t></is></c></row>"
                     "<row r=\"6\"><c r=\"A6\" s=\"0\"/></row>"
                     "<row><c r=\"A7\"><v>7</v></c></row></sheetData>")
        << QByteArray() << QByteArray()
        << Rows{{}, {"", "b2", "", "4", "5"}, {}, {}, QStringList(26, QString()) << "aa5", {}, {"7"}};

    // Only A1 of the range A1:B2 keeps its value: B1's "stale" is blanked, and row 2, wholly
    // inside the range, disappears because nothing is left in it; C1 is outside and stays.
    QTest::newRow("merged range keeps its top-left value")
        << worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Turma A</t></is></c>"
                     "<c r=\"B1\" t=\"inlineStr\"><is><t>stale</t></is></c><c r=\"C1\"><v>3</v></c></row>"
                     "<row r=\"2\"><c r=\"A2\"><v>9</v></c><c r=\"B2\"><v>9</v></c></row></sheetData>"
                     "<mergeCells count=\"1\"><mergeCell ref=\"A1:B2\"/></mergeCells>")
        << QByteArray() << QByteArray() << Rows{{"Turma A", "", "3"}};

    // Trailing ".0" and exponents are rewritten ("1E+3" becomes "1000"), floating noise is rounded
    // to "0.3", and a CPF-like shared string stays text.
    QTest::newRow("numbers")
        << worksheet("<sheetData><row r=\"1\">"
                     "<c r=\"A1\"><v>1234567.0</v></c><c r=\"B1\"><v>0.5</v></c>"
                     "<c r=\"C1\"><v>-3</v></c><c r=\"D1\"><v>1E+3</v></c>"
                     "<c r=\"E1\"><v>12345678909</v></c><c r=\"F1\"><v>0.30000000000000004</v></c>"
                     "<c r=\"G1\" t=\"s\"><v>0</v></c><c r=\"H1\" t=\"n\"><v>2.25</v></c>"
                     "</row></sheetData>")
        << QByteArray("<si><t>123.456.789-09</t></si>") << QByteArray()
        << Rows{{"1234567", "0.5", "-3", "1000", "12345678909", "0.3", "123.456.789-09", "2.25"}};

    // 45000 is 15/03/2023; 59 and 61 sit either side of the 29/02/1900 that spreadsheets count.
    QTest::newRow("dates by style")
        << worksheet("<sheetData><row r=\"1\">"
                     "<c r=\"A1\" s=\"1\"><v>45000</v></c>"
                     "<c r=\"B1\" s=\"2\"><v>45000.75</v></c>"
                     "<c r=\"C1\" s=\"3\"><v>45000</v></c>"
                     "<c r=\"D1\" s=\"4\"><v>45000</v></c>"
                     "<c r=\"E1\" s=\"5\"><v>0.5</v></c>"
                     "<c r=\"F1\" s=\"6\"><v>45000</v></c>"
                     "<c r=\"G1\" s=\"1\"><v>59</v></c>"
                     "<c r=\"H1\" s=\"1\"><v>61</v></c>"
                     "<c r=\"I1\" s=\"1\" t=\"inlineStr\"><is><t>15/03/2023</t></is></c>"
                     "</row></sheetData>")
        << QByteArray() << QByteArray()
        << Rows{{"15/03/2023", "15/03/2023", "45000", "45000", "0.5", "15/03/2023", "28/02/1900",
                 "01/03/1900", "15/03/2023"}};

    // With the 1904 system, serial 0 is 01/01/1904, and 15/03/2023 is 43538, which is 1462 less
    // than the 45000 of the 1900 system.
    QTest::newRow("1904 dates") << worksheet("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c>"
                                             "<c r=\"B1\" s=\"1\"><v>43538</v></c></row></sheetData>")
                                << QByteArray() << QByteArray("<workbookPr date1904=\"1\"/>")
                                << Rows{{"01/01/1904", "15/03/2023"}};

    // Formula cells give their cached value, never the formula. Error codes come through as text,
    // and an ISO t="d" value is formatted like other dates.
    QTest::newRow("booleans, errors, formulas, ISO dates")
        << worksheet("<sheetData><row r=\"1\">"
                     "<c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"
                     "<c r=\"C1\" t=\"e\"><v>#N/A</v></c>"
                     "<c r=\"D1\" t=\"str\"><f>A2&amp;\"x\"</f><v>abc</v></c>"
                     "<c r=\"E1\"><f>1+1</f><v>2</v></c>"
                     "<c r=\"F1\" t=\"d\"><v>2023-03-15T00:00:00</v></c>"
                     "</row></sheetData>")
        << QByteArray() << QByteArray() << Rows{{"1", "0", "#N/A", "abc", "2", "15/03/2023"}};

    // Elements prefixed with x: in the main namespace must read the same as unprefixed ones.
    QTest::newRow("prefixed elements")
        << QByteArray("<x:worksheet xmlns:x=\"" + mainNs +
                      "\"><x:sheetData><x:row r=\"1\">"
                      "<x:c r=\"B1\" "
                      "t=\"inlineStr\"><x:is><x:t>b1</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>")
        << QByteArray() << QByteArray() << Rows{{"", "b1"}};
}

void TestSpreadsheet::handBuiltXlsx()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(QByteArray, workbookPr);
    QFETCH(Rows, expected);

    const QString file = path(QStringLiteral("hand.xlsx"));
    // dateStyles goes into every package, so style indexes 0 to 6 resolve in every row, not only
    // the date rows.
    QVERIFY(writeFile(file, xlsxPackage({sheet}, sharedStrings, dateStyles, workbookPr)));
    QCOMPARE(read(file), expected);
}

void TestSpreadsheet::xlsxReadsFirstSheetInWorkbookOrder()
{
    // The workbook lists sheet2.xml first: the order of the list decides, not the part names.
    Parts parts =
        xlsxParts({worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"),
                   worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c></row></sheetData>")});
    // A reference into parts, so the replacements below change the package that storedZip packs.
    QByteArray& workbook = partNamed(parts, QStringLiteral("xl/workbook.xml"));
    const QByteArray first = "<sheet name=\"Folha1\" sheetId=\"1\" r:id=\"rIdSheet1\"/>";
    QVERIFY(workbook.contains(first));
    // Removes the Folha1 entry and re-adds it just before the closing tag, leaving Folha2
    // (sheet2.xml, value 2) first.
    workbook.replace(first, "").replace("</sheets>", first + "</sheets>");
    const QString file = path(QStringLiteral("order.xlsx"));
    QVERIFY(writeFile(file, storedZip(parts)));
    QCOMPARE(read(file), Rows({{"2"}}));
}

void TestSpreadsheet::xls_data()
{
    // Rows carry a builder, not bytes, so each fixture is built and saved inside the test
    // function.
    QTest::addColumn<std::function<void(test::XlsFixture&)>>("build");
    QTest::addColumn<Rows>("expected");

    QTest::newRow("text") << std::function<void(test::XlsFixture&)>([](test::XlsFixture& x) {
        x.addSharedText(0, 0, QStringLiteral("nome"));
        x.addSharedText(0, 1, QStringLiteral("cpf"));
        x.addSharedText(1, 0, QStringLiteral("José"));
        x.addText(1, 1, QStringLiteral("123.456.789-09"));
        x.addSharedText(2, 0, QStringLiteral("Conceição – 2º"));
        x.addText(2, 1, QStringLiteral("Ŝ"));
        x.addSharedText(3, 0, QStringLiteral("nome"));
    }) << Rows{{"nome", "cpf"}, {"José", "123.456.789-09"}, {"Conceição – 2º", "Ŝ"}, {"nome"}};

    QTest::newRow("numbers") << std::function<void(test::XlsFixture&)>([](test::XlsFixture& x) {
        x.addNumber(0, 0, 1234567.0);
        x.addNumber(0, 1, 0.1);
        x.addNumber(0, 2, 12345678909.0);
        x.addRkInteger(0, 3, 42);
        // The expected "123.45" from 12345 with the flag set shows that such a value is read in
        // hundredths.
        x.addRkInteger(0, 4, 12345, true);
        x.addRkDouble(0, 5, 1.5);
        x.addRkInteger(0, 6, -7);
    }) << Rows{{"1234567", "0.1", "12345678909", "42", "123.45", "1.5", "-7"}};

    QTest::newRow("gaps keep their places")
        << std::function<void(test::XlsFixture&)>([](test::XlsFixture& x) {
               // Cells are added out of column order within row 1, and the expected row still
               // places them by column.
               x.addNumber(1, 3, 4);
               x.addText(1, 1, QStringLiteral("b2"));
               x.addText(4, 0, QStringLiteral("a5"));
           })
        << Rows{{}, {"", "b2", "", "4"}, {}, {}, {"a5"}};

    QTest::newRow("first sheet only") << std::function<void(test::XlsFixture&)>([](test::XlsFixture& x) {
        x.addText(0, 0, QStringLiteral("primeira"));
        // Everything after beginSheet belongs to a second sheet, which the reader ignores.
        x.beginSheet(QStringLiteral("Outra"));
        x.addText(0, 0, QStringLiteral("segunda"));
        x.addText(3, 3, QStringLiteral("segunda"));
    }) << Rows{{"primeira"}};
}

void TestSpreadsheet::xls()
{
    QFETCH(std::function<void(test::XlsFixture&)>, build);
    QFETCH(Rows, expected);

    test::XlsFixture fixture;
    build(fixture);
    const QString file = path(QStringLiteral("fixture.xls"));
    QVERIFY(fixture.save(file));
    QCOMPARE(read(file), expected);
}

void TestSpreadsheet::delimited_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("expected");

    // The semicolon wins because every line has one, so the comma inside "Ana, Maria" stays in the
    // field.
    QTest::newRow("semicolon") << "a.csv" << QByteArray("nome;na\nAna, Maria;1\n")
                               << Rows{{"nome", "na"}, {"Ana, Maria", "1"}};
    QTest::newRow("comma") << "a.csv" << QByteArray("nome,na\r\nAna;Maria,1\r\n")
                           << Rows{{"nome", "na"}, {"Ana;Maria", "1"}};
    QTest::newRow("tab in .txt") << "a.txt" << QByteArray("nome\tna\nAna, Maria\t1")
                                 << Rows{{"nome", "na"}, {"Ana, Maria", "1"}};
    // Each line has one comma and one semicolon; the tie goes to the semicolon.
    QTest::newRow("tie goes to semicolon")
        << "a.csv" << QByteArray("a,b;c\n1,2;3\n") << Rows{{"a,b", "c"}, {"1,2", "3"}};
    // Doubled quotes become one quote, a CRLF inside quotes stays in the field, "" is an empty
    // field, and quotes inside an unquoted field are kept literally.
    QTest::newRow("quotes") << "a.csv"
                            << QByteArray("nome;obs\n\"Silva; Ana\";\"diz \"\"oi\"\"\r\nfim\"\n\"\";x\"y\"\n")
                            << Rows{{"nome", "obs"}, {"Silva; Ana", "diz \"oi\"\r\nfim"}, {"", "x\"y\""}};
    // Each line break, LF or a lone CR, ends a row, so empty lines keep their places; the final
    // empty line is not returned, which leaves 7 rows.
    QTest::newRow("empty lines keep their places") << "a.csv" << QByteArray("\n\na;b\n\n;2\r\r3\n\n")
                                                   << Rows{{}, {}, {"a", "b"}, {}, {"", "2"}, {}, {"3"}};
    // The byte-order mark is stripped, not read as part of the first header.
    QTest::newRow("UTF-8 with BOM") << "a.csv" << QByteArray("\xEF\xBB\xBFnome;cidade\nJoão;São Paulo\n")
                                    << Rows{{"nome", "cidade"}, {"João", "São Paulo"}};
    QTest::newRow("Latin-1") << "a.csv" << QByteArray("nome;cidade\nJo\xE3o;S\xE3o Paulo\n")
                             << Rows{{"nome", "cidade"}, {"João", "São Paulo"}};
    // The expected row shows these bytes read as Windows-1252 punctuation and currency, not as
    // Latin-1 control characters.
    QTest::newRow("Windows-1252") << "a.csv" << QByteArray("\x93obs\x94;\x80\n")
                                  << Rows{{"\u201Cobs\u201D", "\u20AC"}};
    QTest::newRow("empty file") << "a.csv" << QByteArray() << Rows{};
    QTest::newRow("upper-case extension") << "A.CSV" << QByteArray("1;2") << Rows{{"1", "2"}};
}

void TestSpreadsheet::delimited()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, expected);

    const QString file = path(name);
    QVERIFY(writeFile(file, bytes));
    QCOMPARE(read(file), expected);
}

void TestSpreadsheet::damagedInputs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    MemTable table({{QStringLiteral("nome"), FieldType::Text, 60}});
    // 200 rows make the file large enough that the 64 bytes inverted from a third of the way in
    // fall well inside it.
    for (int i = 0; i < 200; ++i)
        table.appendRow({QStringLiteral("Aluno %1").arg(i)});
    const QString good = path(QStringLiteral("good.xlsx"));
    if (!writeXlsx(table, good).ok())
        QFAIL("the writer must work for this test");
    QFile file(good);
    if (!file.open(QIODevice::ReadOnly))
        QFAIL("cannot read back the written file");
    const QByteArray xlsx = file.readAll();
    QByteArray corrupted = xlsx;
    for (qsizetype i = corrupted.size() / 3; i < corrupted.size() / 3 + 64; ++i)
        corrupted[i] = char(~corrupted.at(i));

    // The cell refers to shared string 5, which no package here provides: one row has no shared
    // strings at all, another has a single entry.
    const QByteArray sheet =
        worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row></sheetData>");
    QTest::newRow("truncated zip") << "a.xlsx" << xlsx.left(xlsx.size() / 2);
    QTest::newRow("corrupted entry") << "a.xlsx" << corrupted;
    QTest::newRow("zip without the sheet")
        << "a.xlsx" << storedZip({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")}});
    QTest::newRow("workbook names a missing sheet") << "a.xlsx" << [&] {
        Parts parts = xlsxParts({sheet});
        // The sheet part is emptied and then every empty part removed, so the workbook still lists
        // a sheet whose part is gone.
        partNamed(parts, QStringLiteral("xl/worksheets/sheet1.xml")).clear();
        parts.removeIf([](const auto& part) { return part.second.isEmpty(); });
        return storedZip(parts);
    }();
    QTest::newRow("shared string out of range") << "a.xlsx" << xlsxPackage({sheet}, "<si><t>x</t></si>");
    QTest::newRow("sheet is not XML") << "a.xlsx" << xlsxPackage({QByteArray("<worksheet><sheetData")});
    // A column name longer than any a sheet can have.
    QTest::newRow("cell beyond the last column")
        << "a.xlsx"
        << xlsxPackage({worksheet("<sheetData><row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row></sheetData>")});
    QTest::newRow("random bytes as xlsx") << "a.xlsx" << test::pseudoRandomBytes(5000, 7);
    QTest::newRow("random bytes as xls") << "a.xls" << test::pseudoRandomBytes(5000, 8);
    QTest::newRow("xlsx named xls") << "a.xls" << xlsx;
    QTest::newRow("empty xlsx") << "a.xlsx" << QByteArray();
    QTest::newRow("empty xls") << "a.xls" << QByteArray();
    QTest::newRow("truncated xls") << "a.xls" << [] {
        test::XlsFixture fixture;
        for (int i = 0; i < 300; ++i)
            fixture.addText(i, 0, QStringLiteral("Aluno %1").arg(i));
        const QByteArray bytes = fixture.fileBytes();
        return bytes.left(bytes.size() / 2);
    }();
    QTest::newRow("unsupported kind") << "a.ods" << QByteArray("whatever");
    // An empty name writes nothing, so the test reads a path that does not exist.
    QTest::newRow("missing file") << "" << QByteArray();
}

void TestSpreadsheet::damagedInputs()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    QString file = path(QStringLiteral("missing.xlsx"));
    if (!name.isEmpty()) {
        file = path(name);
        QVERIFY(writeFile(file, bytes));
    }
    const Result<SheetData> sheet = readSpreadsheet(file);
    QVERIFY(!sheet.ok());
    QVERIFY(!sheet.error().isEmpty());
}

// Sheets that once took hundreds of megabytes or gigabytes (a cell on the last row, a shared
// strings part that unpacks from kilobytes to gigabytes) are refused with a message saying so.
void TestSpreadsheet::oversizedInputsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");

    const auto cellAt = [](const QByteArray& ref) {
        // Takes everything from the first digit on as the row number: "A1048576" gives "1048576"
        // and "KN1" gives "1".
        const QByteArray row = ref.mid(std::find_if(ref.cbegin(), ref.cend(), ::isdigit) - ref.cbegin());
        return xlsxPackage({worksheet("<sheetData><row r=\"" + row + "\"><c r=\"" + ref +
                                      "\" t=\"inlineStr\"><is><t>Ana</t></is></c></row></sheetData>")});
    };
    QTest::newRow("xlsx cell on the sheet's last row")
        << "a.xlsx" << cellAt("A1048576") << QStringLiteral("linhas");
    // KN is column 11 × 26 + 14 = 300.
    QTest::newRow("xlsx cell in column 300") << "a.xlsx" << cellAt("KN1") << QStringLiteral("colunas");
    // The cell has no r attribute; only its text length is over the limit.
    QTest::newRow("xlsx cell of 5000 characters")
        << "a.xlsx"
        << xlsxPackage({worksheet("<sheetData><row><c t=\"inlineStr\"><is><t>" + QByteArray(5000, 'x') +
                                  "</t></is></c></row></sheetData>")})
        << QStringLiteral("caracteres");

    QByteArray strings;
    // 3,500,000 entries of 21 bytes each, about 73.5 million bytes of XML, deflated into a small
    // package by storedZip.
    for (int i = 0; i < 3'500'000; ++i)
        strings += "<si><t>Aluno</t></si>";
    QTest::newRow("shared strings bomb")
        << "a.xlsx" << storedZip(xlsxParts({worksheet("<sheetData/>")}, strings), true)
        << QStringLiteral("passa de");
    QByteArray cells = "<sheetData><row>";
    // 9,000,000 four-byte empty cells, 36 million bytes of sheet XML, also deflated.
    for (int i = 0; i < 9'000'000; ++i)
        cells += "<c/>";
    cells += "</row></sheetData>";
    QTest::newRow("a sheet of nine million empty tags")
        << "a.xlsx" << storedZip(xlsxParts({worksheet(cells)}), true) << QStringLiteral("marcas");

    QByteArray lines;
    // i runs from 0 to 70000 inclusive, which makes 70001 lines.
    for (int i = 0; i <= 70000; ++i)
        lines += QByteArray::number(i) + ";Aluno " + QByteArray::number(i) + "\n";
    QTest::newRow("csv of 70001 lines") << "a.csv" << lines << QStringLiteral("linhas");
    // 300 separators make 301 fields on one line.
    QTest::newRow("csv of 300 columns") << "a.csv" << QByteArray(300, ';') + "x\n"
                                        << QStringLiteral("colunas");

    test::XlsFixture wide;
    wide.addText(0, 0, QStringLiteral("nome"));
    // A cell at row 40000, column 200 makes the sheet claim 40001 × 201 cells, although it holds
    // only two.
    wide.addText(40000, 200, QStringLiteral("canto"));
    QTest::newRow("xls claiming 40001 x 201 cells")
        << "a.xls" << wide.fileBytes() << QStringLiteral("linhas x");
}

void TestSpreadsheet::oversizedInputsRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);

    const QString file = path(name);
    QVERIFY(writeFile(file, bytes));
    const Result<SheetData> sheet = readSpreadsheet(file);
    QVERIFY(!sheet.ok());
    // Every size refusal shares this prefix; fault then names which limit was passed.
    QVERIFY2(sheet.error().startsWith(QStringLiteral("planilha grande demais para um cadastro")),
             qPrintable(sheet.error()));
    QVERIFY2(sheet.error().contains(fault), qPrintable(sheet.error()));
}

// Spreadsheet programs keep formatted but empty rows far below the data: that is no reason to refuse.
void TestSpreadsheet::formattingFarBelowIsNoData()
{
    const QString file = path(QStringLiteral("formatted.xlsx"));
    // The only cell in the last row is styled and empty at XFD1048576, so the read returns just
    // the one real row.
    QVERIFY(writeFile(file, xlsxPackage({worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>"
                                                   "<t>nome</t></is></c></row><row r=\"1048576\"><c "
                                                   "r=\"XFD1048576\" s=\"1\"/></row></sheetData>")})));
    QCOMPARE(read(file), Rows{{"nome"}});
}

// A device never ends and a FIFO waits for a writer: neither is read as a sheet.
void TestSpreadsheet::onlyRegularFilesRead()
{
    const QString zero = path(QStringLiteral("zero.csv"));
    // A link named .csv that points at a device, so the extension alone would let it through.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString fifo = path(QStringLiteral("fifo.csv"));
    // mkfifo is POSIX, so this test needs a POSIX system; mode 0600 lets only the owner use the
    // pipe.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& file : {zero, fifo}) {
        const Result<SheetData> sheet = readSpreadsheet(file);
        QVERIFY(!sheet.ok());
        QVERIFY2(sheet.error().contains(QStringLiteral("não é um arquivo comum")), qPrintable(sheet.error()));
    }
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
