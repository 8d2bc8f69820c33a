#pragma once

#include "core/codecs/Lh5BitReader.h"
#include "core/codecs/Lh5Format.h"

#include <array>
#include <span>

namespace corvela::lh5 {

// Huffman code lengths of at most kMaxCodeLength bits for the given symbol frequencies; unused
// symbols get 0. Fewer than two used symbols give all zeros: such a tree is sent as the bare symbol.
void buildLengths(std::span<const quint32> frequencies, std::span<quint8> lengths);

// Canonical codes as LHA assigns them: shorter codes first, equal lengths in symbol order.
void assignCodes(std::span<const quint8> lengths, std::span<quint16> codes);

// Decoder for one tree of a block: a direct table for short codes, a canonical walk for the rest.
class DecodeTable
{
public:
    static constexpr int kMaxTableBits = 12;

    explicit DecodeTable(int tableBits) : m_maxTableBits(tableBits) {}

    // False unless the lengths (each <= kMaxCodeLength) form a complete prefix code.
    bool build(std::span<const quint8> lengths);
    // A tree of one symbol, which takes no bits.
    void setSingle(int symbol) { m_single = symbol; }

    // The next symbol, or -1 where no code matches (only possible on a broken table).
    int decode(BitReader& in) const
    {
        if (m_single >= 0)
            return m_single;
        const quint32 bits = in.peek(kMaxCodeLength);
        const Entry entry = m_table[bits >> (kMaxCodeLength - m_tableBits)];
        if (entry.length != 0) {
            in.skip(entry.length);
            return entry.symbol;
        }
        return decodeLong(in, bits);
    }

private:
    struct Entry
    {
        quint16 symbol;
        quint8 length; // 0: the code is longer than the table
    };

    int decodeLong(BitReader& in, quint32 bits) const;

    int m_maxTableBits;
    int m_tableBits = 0;
    int m_single = -1;
    std::array<Entry, 1 << kMaxTableBits> m_table{};
    std::array<quint16, kMaxCodeLength + 1> m_count{};
    std::array<quint32, kMaxCodeLength + 1> m_firstCode{};
    std::array<quint16, kMaxCodeLength + 1> m_firstIndex{};
    std::array<quint16, kCharCodes> m_sorted{};
};

} // namespace corvela::lh5
