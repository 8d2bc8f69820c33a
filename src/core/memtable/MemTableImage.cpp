/*
 * Turns a MemTable into a little-endian image and back. write emits the version, the column
 * definitions, a second block of per-column descriptions, the row count, and then every value as a
 * length-prefixed byte run made by valueBytes. read walks the same order through a ByteReader. It
 * rejects a wrong version, unknown types, empty or case-duplicate names, values of the wrong width
 * and leftover bytes, and then rebuilds the table from the stored columns.
 */
#include "core/memtable/MemTableImage.h"

#include "core/codecs/ByteReader.h"

#include <QDateTime>
#include <QSet>
#include <QtEndian>

namespace corvela::memtable_image {

namespace {

// read rejects any image whose first 16-bit word differs from this.
constexpr quint16 FormatVersion = 4;
// Written as the kind of every column description; read skips it without checking it.
constexpr quint16 KindData = 0;

// Every read failure gives this same message, whichever check failed.
QString corrupt()
{
    return QStringLiteral("File is corrupt.");
}

class Writer
{
public:
    template <typename T> void number(T value)
    {
        char b[sizeof(T)];
        qToLittleEndian(value, b);
        m_out.append(b, sizeof(T));
    }
    // The UTF-8 byte count goes first as 16 bits, so read can take exactly that many bytes back.
    void name(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        number(quint16(bytes.size()));
        m_out.append(bytes);
    }
    void value(QByteArrayView bytes)
    {
        number(quint32(bytes.size()));
        m_out.append(bytes);
    }
    // Moves the buffer out and leaves the writer empty, so call it once, at the end.
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

template <typename T> QByteArray le(T value)
{
    QByteArray b(sizeof(T), Qt::Uninitialized);
    qToLittleEndian(value, b.data());
    return b;
}

// A null value gives an empty run, which read turns back into null, so an empty text also returns
// as null, as setValue stores it. Integer writes 4 bytes, Boolean 1, Float, DateTime and LargeInt
// 8, and Text and Blob their own bytes.
QByteArray valueBytes(const QVariant& v, FieldType type)
{
    if (v.isNull())
        return {};
    switch (type) {
    case FieldType::Text:
        return v.toString().toUtf8();
    case FieldType::Integer:
        return le(qint32(v.toInt()));
    case FieldType::Boolean:
        return QByteArray(1, v.toBool() ? '\x01' : '\x00');
    case FieldType::Float:
        return le(v.toDouble());
    case FieldType::Blob:
        return v.toByteArray();
    case FieldType::DateTime:
        // Only the instant is kept, as milliseconds since the epoch; read restores it in UTC.
        return le(qint64(v.toDateTime().toMSecsSinceEpoch()));
    case FieldType::LargeInt:
        return le(qint64(v.toLongLong()));
    }
    return {};
}

// The value of a stored field, or an invalid QVariant with ok = false when the bytes cannot be one.
QVariant valueFrom(QByteArrayView b, FieldType type, bool* ok)
{
    *ok = true;
    if (b.isEmpty())
        return {};
    // Fixed-width types must match their byte count exactly: 3 bytes for an Integer sets ok false
    // and yields an invalid value.
    auto sized = [&](qsizetype n) {
        *ok = b.size() == n;
        return *ok;
    };
    switch (type) {
    case FieldType::Text:
        return QString::fromUtf8(b);
    case FieldType::Integer:
        return sized(4) ? QVariant(qFromLittleEndian<qint32>(b.data())) : QVariant();
    case FieldType::Boolean:
        return sized(1) ? QVariant(b[0] != 0) : QVariant();
    case FieldType::Float:
        return sized(8) ? QVariant(qFromLittleEndian<double>(b.data())) : QVariant();
    case FieldType::Blob:
        return b.toByteArray();
    case FieldType::DateTime:
        return sized(8)
                   ? QVariant(QDateTime::fromMSecsSinceEpoch(qFromLittleEndian<qint64>(b.data()), Qt::UTC))
                   : QVariant();
    case FieldType::LargeInt:
        return sized(8) ? QVariant(qFromLittleEndian<qint64>(b.data())) : QVariant();
    }
    *ok = false;
    return {};
}

// Accepts the range Text..LargeInt, so FieldType's numbers must stay contiguous.
bool knownType(quint16 type)
{
    return type >= quint16(FieldType::Text) && type <= quint16(FieldType::LargeInt);
}

} // namespace

QByteArray write(const MemTable& table)
{
    Writer w;
    w.number(FormatVersion);
    w.number(quint16(table.fieldCount()));
    for (const FieldDef& f : table.fields()) {
        w.name(f.name);
        w.number(quint16(f.type));
        w.number(f.size);
        w.number(f.attributes);
    }
    // Repeats name, kind, type and size for each column; read skips this block, so it adds nothing
    // the definitions above lack.
    w.number(quint16(table.fieldCount()));
    for (const FieldDef& f : table.fields()) {
        w.name(f.name);
        w.number(KindData);
        w.number(quint16(f.type));
        w.number(f.size);
    }
    // Values follow row by row, each row's columns in field order, the order read expects.
    w.number(quint32(table.rowCount()));
    for (int row = 0; row < table.rowCount(); ++row)
        for (int col = 0; col < table.fieldCount(); ++col)
            w.value(valueBytes(table.value(row, col), table.fields().at(col).type));
    return w.take();
}

Result<MemTable> read(QByteArrayView image)
{
    using R = Result<MemTable>;
    ByteReader in(image);
    // Either a different version or a failed read of it rejects the image.
    if (in.le16() != FormatVersion || !in.ok())
        return R::failure(corrupt());

    QList<FieldDef> fields;
    QSet<QString> names;
    const quint16 columns = in.le16();
    // The loop stops once the reader fails; the check inside then rejects the image.
    for (quint16 i = 0; i < columns && in.ok(); ++i) {
        FieldDef f;
        f.name = QString::fromUtf8(in.take(in.le16()));
        const quint16 type = in.le16();
        f.size = in.le16();
        f.attributes = in.ule32();
        // Names are compared lowercased, so "Nome" and "nome" cannot both be columns, in line with
        // the table's case-blind fieldIndex.
        if (!in.ok() || !knownType(type) || f.name.isEmpty() || names.contains(f.name.toLower()))
            return R::failure(corrupt());
        f.type = FieldType(type);
        names.insert(f.name.toLower());
        fields.append(f);
    }
    const quint16 descriptions = in.le16();
    // Each description is skipped as its name plus 6 bytes: kind, type and size at 16 bits each.
    for (quint16 i = 0; i < descriptions && in.ok(); ++i) {
        in.take(in.le16());
        in.take(6);
    }
    const quint32 rows = in.ule32();
    // Every value costs at least its 4-byte length, which bounds what an honest image can hold.
    if (!in.ok() || (columns == 0 && rows != 0) || qint64(rows) * columns * 4 > in.remaining())
        return R::failure(corrupt());

    MemTable table(fields);
    table.reserveRows(int(rows));
    // One buffer serves every row; each slot is overwritten before the row is appended, so no
    // value carries over from the previous row.
    QVariantList values(columns);
    for (quint32 r = 0; r < rows; ++r) {
        for (quint16 c = 0; c < columns; ++c) {
            const QByteArrayView bytes = in.take(in.ule32());
            bool ok = false;
            // A zero length gives null for any type; a fixed-width type with any other wrong
            // length fails the whole image.
            values[c] = valueFrom(bytes, fields.at(c).type, &ok);
            if (!in.ok() || !ok)
                return R::failure(corrupt());
        }
        table.appendRow(values);
    }
    // Bytes left after the last value mean the image disagrees with its own counts, and the table
    // is rejected.
    if (in.remaining() != 0)
        return R::failure(corrupt());
    return table;
}

} // namespace corvela::memtable_image
