#pragma once

#include <QByteArrayView>
#include <QtEndian>

namespace corvela {

// Bounds-checked little-endian reading of untrusted bytes. A read past the end yields zeros and
// empty views and clears ok(), so a parser checks once after a group of reads.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView data) : m_data(data) {}

    bool ok() const { return m_ok; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    qsizetype position() const { return m_pos; }

    QByteArrayView take(qint64 n)
    {
        if (!m_ok || n < 0 || n > remaining()) {
            m_ok = false;
            return {};
        }
        QByteArrayView out = m_data.sliced(m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return out;
    }
    QByteArrayView rest() { return take(remaining()); }

    quint8 u8() { return read<quint8>(); }
    quint16 le16() { return read<quint16>(); }
    qint32 le32() { return read<qint32>(); }
    quint32 ule32() { return read<quint32>(); }
    qint64 le64() { return read<qint64>(); }

private:
    template <typename T> T read()
    {
        const QByteArrayView bytes = take(sizeof(T));
        return m_ok ? qFromLittleEndian<T>(bytes.data()) : T{};
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace corvela
