#include "correction/ResultExport.h"

#include "memtable/MemTableImage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace corvela::correction {

namespace {

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QJsonValue jsonOf(const QVariant& value)
{
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    default:
        return value.toString();
    }
}

// A packed list as the objects it holds; one that does not unpack stays as base64.
QJsonValue unpacked(const QByteArray& blob)
{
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

} // namespace

Result<QByteArray> exportResultTable(const QSqlDatabase& db, const QString& reference, ResultTable table,
                                     ExportFormat format)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM ") + resultTableName(reference, table) +
                    QStringLiteral(" ORDER BY rowid")))
        return Result<QByteArray>::failure(query.lastError().text());
    const QSqlRecord record = query.record();
    QByteArray out;
    QJsonArray rows;
    if (format == ExportFormat::Csv) {
        QStringList header;
        for (int i = 0; i < record.count(); ++i)
            header << csvField(record.fieldName(i));
        out += header.join(u',').toUtf8() + "\r\n";
    }
    while (query.next()) {
        if (format == ExportFormat::Csv) {
            QStringList fields;
            for (int i = 0; i < record.count(); ++i) {
                const QVariant value = query.value(i);
                fields << csvField(value.typeId() == QMetaType::QByteArray
                                       ? QString::fromLatin1(value.toByteArray().toBase64())
                                       : value.toString());
            }
            out += fields.join(u',').toUtf8() + "\r\n";
            continue;
        }
        QJsonObject row;
        for (int i = 0; i < record.count(); ++i) {
            const QVariant value = query.value(i);
            row.insert(record.fieldName(i), value.typeId() == QMetaType::QByteArray
                                                ? unpacked(value.toByteArray())
                                                : jsonOf(value));
        }
        rows.append(row);
    }
    if (format == ExportFormat::Json)
        out = QJsonDocument(rows).toJson(QJsonDocument::Indented);
    return out;
}

} // namespace corvela::correction
