/*
 * Reads saved result tables back for people. exportResultTable streams one table's rows into CSV
 * or JSON bytes, readResultTable loads a table into a MemTable, and peopleTable reshapes that
 * MemTable into spreadsheet numbers and blanks. All three read through selectAll, so rows keep
 * their rowid order. The helpers convert single values: comma-decimal text for CSV, typed JSON
 * values, and packed blobs unpacked through memtable_image. peopleTable uses codeColumns to find
 * the rule codes and missingSheets to blank the totals of cards that have an unread sheet.
 */
#include "core/correction/ResultExport.h"

#include "core/data/TableFile.h"
#include "core/memtable/MemTableImage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace corvela::correction {

namespace {

// A number as the system writes value texts: digits, maybe a sign and a decimal comma.
bool isCommaNumber(const QString& text)
{
    // The pattern is static, so it is compiled once. It matches "12", "-3,5" and "0,25", but not
    // "+3", "3," or "1.5".
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    return number.match(text).hasMatch();
}

QString commaDecimal(double value)
{
    // Uses up to 15 significant digits, then swaps the point for a comma: 2.5 gives "2,5". Very
    // large or very small values come out in exponent form, such as "1e+20".
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

QJsonValue jsonOf(const QVariant& value)
{
    // Null is tested before the type, so a null of any type becomes JSON null.
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    // Every other type, dates included, is written as its text.
    default:
        return value.toString();
    }
}

// A packed list as the objects it holds; one that does not unpack stays as base64.
QJsonValue unpacked(const QByteArray& blob)
{
    // If the blob does not read as a packed table, it is kept as base64 so no bytes are lost.
    auto table = memtable_image::read(blob);
    if (!table)
        return QString::fromLatin1(blob.toBase64());
    QJsonArray rows;
    const MemTable& t = table.value();
    for (int row = 0; row < t.rowCount(); ++row) {
        QJsonObject object;
        for (int field = 0; field < t.fieldCount(); ++field)
            object.insert(t.fields().at(field).name, QJsonValue::fromVariant(t.value(row, field)));
        rows.append(object);
    }
    return rows;
}

QString csvValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::Double:
    case QMetaType::Float:
        return commaDecimal(value.toDouble());
    default:
        return value.toString();
    }
}

Result<QSqlQuery> selectAll(const QSqlDatabase& db, const QString& reference, ResultTable table)
{
    QSqlQuery query(db);
    // Forward-only mode suits the single pass both callers make over the rows.
    query.setForwardOnly(true);
    // Ordering by rowid gives the order in which the rows were inserted.
    if (!query.exec(QStringLiteral("SELECT * FROM ") + resultTableName(reference, table) +
                    QStringLiteral(" ORDER BY rowid")))
        return Result<QSqlQuery>::failure(query.lastError().text());
    return query;
}

// A text column whose every value is a comma number is a column of numbers. Codes and the
// student's numbers (`na`, `fr`, "0012") keep their text: only values with a decimal comma, or the
// whole numbers of a code column, count.
bool numberColumn(const MemTable& table, int field, const QSet<QString>& codes)
{
    // Only text columns can be promoted, because the other types are already typed.
    if (table.fields().at(field).type != FieldType::Text)
        return false;
    bool anyComma = false;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString text = table.value(row, field).toString().trimmed();
        // Blank cells neither prove nor disprove a number column.
        if (text.isEmpty())
            continue;
        if (!isCommaNumber(text))
            return false;
        anyComma = anyComma || text.contains(u',');
    }
    // "na" holding "0012" has no comma and is no code, so it stays text. A code column "M" holding
    // "7" becomes numbers, and "nota" holding "52,2" becomes numbers.
    return anyComma || codes.contains(table.fields().at(field).name);
}

// The sheets of a student row that brought no answers: its "_" + letter column is empty (a sheet
// read blank holds spaces).
QStringList missingSheets(const MemTable& table, int row)
{
    QStringList missing;
    for (int f = 0; f < table.fieldCount(); ++f) {
        const QString& name = table.fields().at(f).name;
        // Only "_A" through "_J" count. An empty value, not a value of spaces, marks a sheet that
        // never arrived.
        if (name.size() == 2 && name.at(0) == u'_' && name.at(1) >= u'A' && name.at(1) <= u'J' &&
            table.value(row, f).toString().isEmpty())
            missing << name.mid(1);
    }
    return missing;
}

QString pendingText(const QStringList& sheets)
{
    // {"B"} gives "folha B sem leitura (...)" and {"A", "C"} gives "folhas A, C sem leitura
    // (...)".
    return (sheets.size() == 1 ? QStringLiteral("folha ") : QStringLiteral("folhas ")) +
           sheets.join(QStringLiteral(", ")) +
           QStringLiteral(" sem leitura (retida para revisão ou não lida)");
}

} // namespace

QString csvField(const QString& text, QChar separator)
{
    QString field = text;
    // The list also holds tab and carriage return, besides the four visible signs.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // "-3,5" stays as it is so it still reads as a number, while "-x" becomes "'-x".
    if (!field.isEmpty() && formulaStarts.contains(field.front()) && !isCommaNumber(field))
        field.prepend(u'\'');
    if (!field.contains(separator) && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    // Inner quotes are doubled and the whole field is wrapped, so a"b becomes "a""b".
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

Result<QByteArray> exportResultTable(const QSqlDatabase& db, const QString& reference, ResultTable table,
                                     ExportFormat format, const CsvStyle& csv)
{
    auto selected = selectAll(db, reference, table);
    if (!selected)
        return Result<QByteArray>::failure(selected.error());
    QSqlQuery& query = selected.value();
    // The record is taken once, before reading. Its count and names serve the header and every
    // row.
    const QSqlRecord record = query.record();
    QByteArray out;
    QJsonArray rows;
    if (format == ExportFormat::Csv) {
        QStringList header;
        for (int i = 0; i < record.count(); ++i)
            header << csvField(record.fieldName(i), csv.separator);
        // Writes the UTF-8 byte-order mark bytes first. Each line ends in CRLF.
        out += "\xEF\xBB\xBF" + header.join(csv.separator).toUtf8() + "\r\n";
    }
    while (query.next()) {
        if (format == ExportFormat::Csv) {
            QStringList fields;
            for (int i = 0; i < record.count(); ++i)
                fields << csvField(csvValue(query.value(i)), csv.separator);
            out += fields.join(csv.separator).toUtf8() + "\r\n";
            continue;
        }
        QJsonObject row;
        for (int i = 0; i < record.count(); ++i) {
            const QVariant value = query.value(i);
            // Blob columns hold packed lists and are unpacked into arrays. Every other column goes
            // through jsonOf.
            row.insert(record.fieldName(i), value.typeId() == QMetaType::QByteArray
                                                ? unpacked(value.toByteArray())
                                                : jsonOf(value));
        }
        rows.append(row);
    }
    // next() returns false both at the end and on an error, so the error is checked only after the
    // loop.
    if (query.lastError().isValid())
        return Result<QByteArray>::failure(query.lastError().text());
    if (format == ExportFormat::Json)
        out = QJsonDocument(rows).toJson(QJsonDocument::Indented);
    return out;
}

Result<MemTable> readResultTable(const QSqlDatabase& db, const QString& reference, ResultTable table)
{
    auto selected = selectAll(db, reference, table);
    if (!selected)
        return Result<MemTable>::failure(selected.error());
    return data::tableOfQuery(selected.value());
}

QStringList codeColumns(const MemTable& table)
{
    QStringList codes;
    for (const FieldDef& field : table.fields())
        if (field.name.startsWith(u"P_") && table.fieldIndex(field.name.mid(2)) >= 0)
            codes.append(field.name.mid(2));
    return codes;
}

Result<MemTable> peopleTable(const QSqlDatabase& db, const QString& reference, ResultTable table)
{
    auto read = readResultTable(db, reference, table);
    if (!read)
        return read;
    const MemTable& stored = read.value();
    const QStringList codeList = codeColumns(stored);
    const QSet<QString> codes(codeList.cbegin(), codeList.cend());
    const bool students = table == ResultTable::Students;
    static const QStringList totals{QStringLiteral("ptos"), QStringLiteral("nota"), QStringLiteral("rank"),
                                    QStringLiteral("_TRI")};

    QList<FieldDef> fields;
    QList<int> kept;
    QList<bool> numeric;
    QList<bool> blankedWhenMissing;
    for (int f = 0; f < stored.fieldCount(); ++f) {
        FieldDef field = stored.fields().at(f);
        // Blob columns are packed lists, and the people's table leaves them out.
        if (field.type == FieldType::Blob)
            continue;
        const bool number = numberColumn(stored, f, codes);
        // Only the type changes here. Each value is converted per row below.
        if (number)
            field = FieldDef{field.name, FieldType::Float};
        kept << f;
        numeric << number;
        // A card without a sheet was graded as if the sheet were blank: its totals say nothing yet.
        blankedWhenMissing << (students &&
                               (totals.contains(field.name) || codes.contains(field.name) ||
                                (field.name.startsWith(u"P_") && codes.contains(field.name.mid(2)))));
        fields << field;
    }
    // The student table adds the pending column as its last column.
    if (students)
        fields << FieldDef{PendingColumn, FieldType::Text, 80};

    MemTable people(fields);
    people.reserveRows(stored.rowCount());
    for (int row = 0; row < stored.rowCount(); ++row) {
        // Only student rows are checked for missing sheets. Other tables leave this list empty.
        const QStringList missing = students ? missingSheets(stored, row) : QStringList();
        QVariantList values;
        for (int i = 0; i < kept.size(); ++i) {
            const QVariant value = stored.value(row, kept.at(i));
            const QString text = value.toString().trimmed();
            // Blanking is tested before number conversion, so a card with a missing sheet gets
            // null even in a numeric column.
            if (!missing.isEmpty() && blankedWhenMissing.at(i))
                values << QVariant();
            else if (numeric.at(i))
                values << (text.isEmpty() ? QVariant()
                                          : QVariant(QString(text).replace(u',', u'.').toDouble()));
            else
                values << value;
        }
        if (students)
            values << (missing.isEmpty() ? QVariant() : QVariant(pendingText(missing)));
        people.appendRow(values);
    }
    return people;
}

} // namespace corvela::correction
