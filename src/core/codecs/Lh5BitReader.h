#pragma once

#include <QByteArrayView>

namespace corvela::lh5 {

// Most-significant-bit-first reader of an lh5 stream. Bits past the end read as zeros, as LHA pads
// its last byte; overrun() then tells whether any of those invented bits were consumed.
class BitReader
{
public:
    explicit BitReader(QByteArrayView data)
        : m_data(reinterpret_cast<const unsigned char*>(data.data())), m_size(data.size())
    {
    }

    // Up to 32 bits without consuming them.
    quint32 peek(int count)
    {
        if (count == 0)
            return 0;
        if (m_count < count)
            refill();
        return quint32(m_buffer >> (64 - count));
    }

    // Only after a peek of at least count bits.
    void skip(int count)
    {
        m_buffer <<= count;
        m_count -= count;
    }

    quint32 get(int count)
    {
        const quint32 value = peek(count);
        skip(count);
        return value;
    }

    bool overrun() const { return m_padBits > m_count; }

private:
    void refill()
    {
        while (m_count <= 56) {
            quint64 byte = 0;
            if (m_pos < m_size)
                byte = m_data[m_pos++];
            else
                m_padBits += 8;
            m_buffer |= byte << (56 - m_count);
            m_count += 8;
        }
    }

    const unsigned char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    quint64 m_buffer = 0;
    int m_count = 0;
    // Zero bytes appended after the end of the data; the newest bits of the buffer.
    qint64 m_padBits = 0;
};

} // namespace corvela::lh5
