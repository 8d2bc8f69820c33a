#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace corvela {

// Column types of a memory table. The numbers are stored in table images: never renumber.
enum class FieldType : quint16
{
    Text = 1,
    Integer = 2, // 32-bit
    Boolean = 3,
    Float = 4,
    Blob = 5,
    DateTime = 6,
    LargeInt = 7, // 64-bit
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    quint16 size = 0; // declared characters of a text column
    quint32 attributes = 0;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

struct SortKey
{
    int field;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// The in-memory table that sheets, keys, booklets, rules, allocations, templates, image lists and
// rights are kept in: typed columns and rows of values, a null QVariant meaning "no value".
// Field names are matched without regard to case.
class MemTable
{
public:
    MemTable() = default;
    explicit MemTable(QList<FieldDef> fields);

    const QList<FieldDef>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(QStringView name) const;
    // Replaces the layout; rows are dropped because their values no longer fit.
    void setFields(QList<FieldDef> fields);

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int appendRow();
    int appendRow(const QVariantList& values);
    void removeRow(int row);
    void clearRows() { m_rows.clear(); }
    void reserveRows(int count) { m_rows.reserve(count); }

    QVariant value(int row, int field) const { return m_rows.at(row).at(field); }
    QVariant value(int row, QStringView field) const;
    bool isNull(int row, int field) const { return m_rows.at(row).at(field).isNull(); }
    // Stores the value converted to the column's type; a value that does not convert, an empty text
    // and an empty blob are stored null.
    void setValue(int row, int field, const QVariant& value);
    void setValue(int row, QStringView field, const QVariant& value);

    QString text(int row, QStringView field) const { return value(row, field).toString(); }
    int integer(int row, QStringView field) const { return value(row, field).toInt(); }
    bool boolean(int row, QStringView field) const { return value(row, field).toBool(); }

    // First row at or after `from` whose value equals `key`, or -1.
    int find(int field, const QVariant& key, int from = 0, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    int find(QStringView field, const QVariant& key) const;
    // Row numbers in the order of the keys; rows with equal keys keep their table order. Nulls first.
    QList<int> ordered(const QList<SortKey>& keys) const;
    // Puts the rows themselves in that order.
    void sortRows(const QList<SortKey>& keys);
    // Row numbers, in table order, of the rows the predicate accepts.
    QList<int> filtered(const std::function<bool(const MemTable&, int row)>& accept) const;

    // Same layout and same values.
    friend bool operator==(const MemTable&, const MemTable&) = default;

private:
    static int compare(const QVariant& a, const QVariant& b, FieldType type, Qt::CaseSensitivity cs);
    QVariant convert(const QVariant& value, FieldType type) const;

    QList<FieldDef> m_fields;
    QList<QVariantList> m_rows;
};

} // namespace corvela
