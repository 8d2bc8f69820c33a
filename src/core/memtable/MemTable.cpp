/*
 * An in-memory table of typed fields and rows of QVariant, one slot per field. Every value set
 * goes through convert, which casts it to the field's type and turns null, an unconvertible value
 * or an empty text or blob into a null QVariant. compare orders values by type with nulls first,
 * and find, ordered, sortRows and filtered build on it. Name lookups ignore case and assert in
 * debug builds on an unknown field.
 */
#include "core/memtable/MemTable.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace corvela {

MemTable::MemTable(QList<FieldDef> fields) : m_fields(std::move(fields)) {}

int MemTable::fieldIndex(QStringView name) const
{
    // A linear search that ignores case; when names differ only in case, the first one wins.
    for (int i = 0; i < fieldCount(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void MemTable::setFields(QList<FieldDef> fields)
{
    m_fields = std::move(fields);
    // The rows are dropped because their slots were laid out for the old fields.
    m_rows.clear();
}

int MemTable::appendRow()
{
    // A new row holds fieldCount null values.
    m_rows.append(QVariantList(fieldCount()));
    return rowCount() - 1;
}

int MemTable::appendRow(const QVariantList& values)
{
    const int row = appendRow();
    // Extra values are ignored and missing ones stay null; for example, three values on a
    // five-field table fill fields 0 to 2.
    for (int i = 0; i < std::min(fieldCount(), int(values.size())); ++i)
        setValue(row, i, values.at(i));
    return row;
}

void MemTable::removeRow(int row)
{
    m_rows.removeAt(row);
}

QVariant MemTable::value(int row, QStringView field) const
{
    const int index = fieldIndex(field);
    Q_ASSERT_X(index >= 0, "MemTable::value", "unknown field");
    // In release builds an unknown name yields a null value instead of stopping.
    return index < 0 ? QVariant() : value(row, index);
}

void MemTable::setValue(int row, int field, const QVariant& value)
{
    // row and field must be valid indexes; the value is stored already converted.
    m_rows[row][field] = convert(value, m_fields.at(field).type);
}

void MemTable::setValue(int row, QStringView field, const QVariant& value)
{
    const int index = fieldIndex(field);
    Q_ASSERT_X(index >= 0, "MemTable::setValue", "unknown field");
    if (index >= 0)
        setValue(row, index, value);
}

QVariant MemTable::convert(const QVariant& value, FieldType type) const
{
    // Null stays null whatever the field type.
    if (value.isNull())
        return {};
    QMetaType target;
    switch (type) {
    case FieldType::Text:
        target = QMetaType::fromType<QString>();
        break;
    case FieldType::Integer:
        target = QMetaType::fromType<qint32>();
        break;
    case FieldType::Boolean:
        target = QMetaType::fromType<bool>();
        break;
    case FieldType::Float:
        target = QMetaType::fromType<double>();
        break;
    case FieldType::Blob:
        target = QMetaType::fromType<QByteArray>();
        break;
    case FieldType::DateTime:
        target = QMetaType::fromType<QDateTime>();
        break;
    case FieldType::LargeInt:
        target = QMetaType::fromType<qint64>();
        break;
    }
    QVariant converted = value;
    // A value already of the target type is kept as it is. A failed conversion, such as the text
    // "abc" into Integer, stores null.
    if (value.metaType() != target && !converted.convert(target))
        return {};
    // Stored images cannot tell an empty text or blob from no value, so neither can the table.
    if ((type == FieldType::Text && converted.toString().isEmpty()) ||
        (type == FieldType::Blob && converted.toByteArray().isEmpty()))
        return {};
    return converted;
}

int MemTable::compare(const QVariant& a, const QVariant& b, FieldType type, Qt::CaseSensitivity cs)
{
    // Nulls equal each other and sort before any value.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    switch (type) {
    case FieldType::Text:
        return a.toString().compare(b.toString(), cs);
    case FieldType::Integer:
    case FieldType::LargeInt:
    // Booleans compare as 0 and 1 alongside the integers.
    case FieldType::Boolean: {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Float: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Blob:
        // Bytewise comparison of the two arrays.
        return QByteArrayView(a.toByteArray()).compare(b.toByteArray());
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    }
    return 0;
}

int MemTable::find(int field, const QVariant& key, int from, Qt::CaseSensitivity cs) const
{
    const FieldType type = m_fields.at(field).type;
    // The key is converted like a stored value, so "42" finds the Integer 42 and an empty text
    // finds null cells.
    const QVariant wanted = convert(key, type);
    // A negative from starts at row 0.
    for (int row = std::max(0, from); row < rowCount(); ++row)
        if (compare(m_rows.at(row).at(field), wanted, type, cs) == 0)
            return row;
    return -1;
}

int MemTable::find(QStringView field, const QVariant& key) const
{
    const int index = fieldIndex(field);
    Q_ASSERT_X(index >= 0, "MemTable::find", "unknown field");
    return index < 0 ? -1 : find(index, key);
}

QList<int> MemTable::ordered(const QList<SortKey>& keys) const
{
    QList<int> rows(rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    // stable_sort keeps rows that tie on every key in their current order; text keys compare
    // case-sensitively here.
    std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) {
        for (const SortKey& k : keys) {
            const int c = compare(m_rows.at(x).at(k.field), m_rows.at(y).at(k.field),
                                  m_fields.at(k.field).type, Qt::CaseSensitive);
            if (c != 0)
                return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });
    return rows;
}

void MemTable::sortRows(const QList<SortKey>& keys)
{
    const QList<int> order = ordered(keys);
    QList<QVariantList> sorted;
    sorted.reserve(order.size());
    for (int row : order)
        sorted.append(std::move(m_rows[row]));
    m_rows = std::move(sorted);
}

QList<int> MemTable::filtered(const std::function<bool(const MemTable&, int)>& accept) const
{
    QList<int> rows;
    // Returns row indexes in table order for which accept holds; the table itself is unchanged.
    for (int row = 0; row < rowCount(); ++row)
        if (accept(*this, row))
            rows.append(row);
    return rows;
}

} // namespace corvela
