/*
 * Turns a query's result into a MemTable, taking each field type from the Qt metatype of the
 * result column, and stores or loads such tables as memory table images in files. Writing goes
 * through QSaveFile, so an existing file is replaced only once the whole image is written.
 */
#include "core/data/TableFile.h"

#include "core/memtable/MemTableImage.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace corvela::data {

namespace {

FieldType fieldType(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return FieldType::DateTime;
    case QMetaType::Bool:
        return FieldType::Boolean;
    // Strings, and any type not listed, become Text.
    default:
        return FieldType::Text;
    }
}

} // namespace

Result<MemTable> tableOfQuery(QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    QList<FieldDef> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const FieldType type = fieldType(field);
        // Only text fields keep a length, clamped to 0..65535 to fit the quint16; the -1 that Qt
        // reports for an unknown length becomes 0.
        const int length = type == FieldType::Text ? std::clamp(field.length(), 0, 0xFFFF) : 0;
        fields.append(FieldDef{field.name(), type, quint16(length)});
    }
    MemTable table(fields);
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < record.count(); ++i)
            values << query.value(i);
        table.appendRow(values);
    }
    // A fetch error ends the loop just like the last row does, so it is checked afterwards and the
    // partial table is dropped.
    if (query.lastError().isValid())
        return Result<MemTable>::failure(query.lastError().text());
    return table;
}

Status saveTableFile(const MemTable& table, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("não grava ") + path);
    file.write(memtable_image::write(table));
    // commit() also fails when the unchecked write above failed, so a short write is caught here.
    if (!file.commit())
        return Status::failure(QStringLiteral("não grava ") + path);
    return Status::success();
}

Result<MemTable> loadTableFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<MemTable>::failure(QStringLiteral("não abre ") + path);
    return memtable_image::read(file.readAll());
}

} // namespace corvela::data
