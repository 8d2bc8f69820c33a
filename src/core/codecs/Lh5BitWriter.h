#pragma once

#include <QByteArray>

namespace corvela::lh5 {

// Most-significant-bit-first writer; finish() pads the last byte with zeros as LHA does.
class BitWriter
{
public:
    explicit BitWriter(QByteArray& out) : m_out(out) {}

    // Up to 32 bits; value must fit in count bits.
    void put(int count, quint32 value)
    {
        m_buffer = (m_buffer << count) | value;
        m_count += count;
        if (m_count >= 32) {
            m_count -= 32;
            const quint32 word = quint32(m_buffer >> m_count);
            const char bytes[4] = {char(word >> 24), char(word >> 16), char(word >> 8), char(word)};
            m_out.append(bytes, 4);
        }
    }

    void finish()
    {
        put((8 - m_count % 8) % 8, 0);
        while (m_count > 0) {
            m_count -= 8;
            m_out.append(char(m_buffer >> m_count));
        }
    }

private:
    QByteArray& m_out;
    quint64 m_buffer = 0;
    int m_count = 0;
};

} // namespace corvela::lh5
