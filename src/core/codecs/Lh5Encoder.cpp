#include "core/codecs/Lh5.h"
#include "core/codecs/Lh5BitWriter.h"
#include "core/codecs/Lh5Format.h"
#include "core/codecs/Lh5Huffman.h"
#include "core/codecs/Lh5MatchFinder.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace corvela::lh5 {

namespace {

// Matches this long are taken at once instead of checking whether the next byte starts a longer one.
constexpr int kLazyLimit = 16;

struct Item
{
    quint16 symbol; // C symbol: a literal, or 256 + length - 3
    quint16 offset; // distance - 1, for matches
};

int positionSymbol(int offset)
{
    return std::bit_width(unsigned(offset));
}

// The C lengths as T symbols, each with the extra bits that follow it, in stream order.
template <typename Sink> void forEachLengthToken(std::span<const quint8> lengths, Sink&& sink)
{
    const int count = int(lengths.size());
    int i = 0;
    while (i < count) {
        const int length = lengths[i++];
        if (length != 0) {
            sink(length + kFirstLengthSymbol - 1, 0, 0);
            continue;
        }
        int run = 1;
        while (i < count && lengths[i] == 0) {
            ++i;
            ++run;
        }
        constexpr int kShortRunMax = kShortRunBase + (1 << kShortRunBits) - 1;
        if (run < kShortRunBase) {
            for (int k = 0; k < run; ++k)
                sink(0, 0, 0);
        } else if (run <= kShortRunMax) {
            sink(1, kShortRunBits, run - kShortRunBase);
        } else if (run == kShortRunMax + 1) {
            // 19 zeros fit neither run code: one zero, then a run of 18.
            sink(0, 0, 0);
            sink(1, kShortRunBits, kShortRunMax - kShortRunBase);
        } else {
            sink(2, kLongRunBits, run - kLongRunBase);
        }
    }
}

// The symbol of a tree with at most one used symbol (0 when none is used).
quint32 soleSymbol(std::span<const quint32> frequencies)
{
    const auto used = std::find_if(frequencies.begin(), frequencies.end(), [](quint32 f) { return f != 0; });
    return used == frequencies.end() ? 0 : quint32(used - frequencies.begin());
}

// Leading part of the lengths up to the last non-zero one; what the stream actually lists.
template <typename T> std::span<const T> trimmed(std::span<const T> values)
{
    size_t count = values.size();
    while (count > 0 && values[count - 1] == 0)
        --count;
    return values.first(count);
}

class BlockWriter
{
public:
    BlockWriter(QByteArray& out, qsizetype inputSize) : m_bits(out)
    {
        m_items.reserve(size_t(std::min<qsizetype>(inputSize, kMaxBlockItems)));
    }

    void literal(unsigned char byte) { add({byte, 0}); }

    void match(const Match& match)
    {
        const int offset = match.distance - 1;
        add({quint16(kLiteralCount + match.length - kMinMatch), quint16(offset)});
        ++m_positionFrequency[positionSymbol(offset)];
    }

    void finish()
    {
        if (!m_items.empty())
            writeBlock();
        m_bits.finish();
    }

private:
    void add(Item item)
    {
        m_items.push_back(item);
        ++m_charFrequency[item.symbol];
        if (m_items.size() == size_t(kMaxBlockItems))
            writeBlock();
    }

    // A tree of T or P lengths; one used symbol (or none) is sent as a zero count and the symbol.
    void writeSmallTree(std::span<const quint32> frequencies, std::span<const quint8> lengths, int countBits,
                        int skipAfter)
    {
        const std::span<const quint8> listed = trimmed(lengths);
        if (listed.empty()) {
            m_bits.put(countBits, 0);
            m_bits.put(countBits, soleSymbol(frequencies));
            return;
        }
        m_bits.put(countBits, quint32(listed.size()));
        size_t i = 0;
        while (i < listed.size()) {
            const int length = listed[i++];
            if (length < kLongLengthStart)
                m_bits.put(kShortLengthBits, quint32(length));
            else
                m_bits.put(length - kShortLengthBits, (1u << (length - kShortLengthBits)) - 2);
            if (int(i) == skipAfter) {
                int zeros = 0;
                while (zeros < (1 << kLengthSkipBits) - 1 && i < lengths.size() && lengths[i] == 0) {
                    ++i;
                    ++zeros;
                }
                m_bits.put(kLengthSkipBits, quint32(zeros));
            }
        }
    }

    void writeTrees()
    {
        buildLengths(m_charFrequency, m_charLength);
        const std::span<const quint8> listed = trimmed(std::span<const quint8>(m_charLength));
        if (listed.empty()) {
            // The T tree is not used then, but the stream still lists it (as a single symbol 0).
            m_bits.put(kLengthCountBits, 0);
            m_bits.put(kLengthCountBits, 0);
            m_bits.put(kCharCountBits, 0);
            m_bits.put(kCharCountBits, soleSymbol(m_charFrequency));
        } else {
            std::array<quint32, kLengthCodes> lengthFrequency{};
            forEachLengthToken(listed, [&](int symbol, int, int) { ++lengthFrequency[symbol]; });
            std::array<quint8, kLengthCodes> lengthLength{};
            std::array<quint16, kLengthCodes> lengthCode{};
            buildLengths(lengthFrequency, lengthLength);
            assignCodes(lengthLength, lengthCode);
            writeSmallTree(lengthFrequency, lengthLength, kLengthCountBits, kLengthSkipAfter);
            m_bits.put(kCharCountBits, quint32(listed.size()));
            forEachLengthToken(listed, [&](int symbol, int extraBits, int extra) {
                m_bits.put(lengthLength[symbol], lengthCode[symbol]);
                m_bits.put(extraBits, quint32(extra));
            });
        }
        assignCodes(m_charLength, m_charCode);

        buildLengths(m_positionFrequency, m_positionLength);
        assignCodes(m_positionLength, m_positionCode);
        writeSmallTree(m_positionFrequency, m_positionLength, kPositionCountBits, kNoSkip);
    }

    void writeBlock()
    {
        m_bits.put(kBlockSizeBits, quint32(m_items.size()));
        writeTrees();
        for (const Item& item : m_items) {
            m_bits.put(m_charLength[item.symbol], m_charCode[item.symbol]);
            if (item.symbol < kLiteralCount)
                continue;
            const int symbol = positionSymbol(item.offset);
            m_bits.put(m_positionLength[symbol], m_positionCode[symbol]);
            if (symbol > 1)
                m_bits.put(symbol - 1, item.offset & ((1u << (symbol - 1)) - 1));
        }
        m_items.clear();
        m_charFrequency.fill(0);
        m_positionFrequency.fill(0);
    }

    BitWriter m_bits;
    std::vector<Item> m_items;
    std::array<quint32, kCharCodes> m_charFrequency{};
    std::array<quint8, kCharCodes> m_charLength{};
    std::array<quint16, kCharCodes> m_charCode{};
    std::array<quint32, kPositionCodes> m_positionFrequency{};
    std::array<quint8, kPositionCodes> m_positionLength{};
    std::array<quint16, kPositionCodes> m_positionCode{};
};

} // namespace

QByteArray encode(QByteArrayView data)
{
    QByteArray out;
    if (data.isEmpty())
        return out;
    out.reserve(data.size() / 2 + 64);
    BlockWriter block(out, data.size());
    MatchFinder finder(data);
    const qsizetype size = data.size();
    qsizetype pos = 0;
    Match current = finder.find(0);
    while (pos < size) {
        finder.insert(pos);
        // One step of lazy evaluation: a longer match at the next byte is worth a literal here.
        if (current.length != 0 && current.length < kLazyLimit && pos + 1 < size) {
            const Match next = finder.find(pos + 1, current.length);
            if (next.length != 0) {
                block.literal(uchar(data[pos]));
                ++pos;
                current = next;
                continue;
            }
        }
        if (current.length != 0) {
            block.match(current);
            for (int i = 1; i < current.length; ++i)
                finder.insert(pos + i);
            pos += current.length;
        } else {
            block.literal(uchar(data[pos]));
            ++pos;
        }
        current = finder.find(pos);
    }
    block.finish();
    return out;
}

} // namespace corvela::lh5
