/*
 * Decodes an lh5 stream into exactly the requested number of bytes. The stream is a series of
 * blocks, each with a 16-bit item count, then the T, C and P trees that readTrees rebuilds into
 * the three DecodeTables of Trees, then that many items. Each item is a C symbol that is either a
 * literal byte or a match length followed by a P-coded offset. Any count, symbol, offset or tree
 * that does not fit the format, and any read past the end of the coded data, ends decoding with
 * the same failure result.
 */
#include "core/codecs/Lh5.h"
#include "core/codecs/Lh5BitReader.h"
#include "core/codecs/Lh5Format.h"
#include "core/codecs/Lh5Huffman.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace corvela::lh5 {

namespace {

// Sizes above 2^30 bytes are refused before anything is allocated.
constexpr qint64 kMaxOriginalSize = qint64(1) << 30;
// The first allocation is bounded by the input, since the size comes from an untrusted header;
// the output then grows as it is actually produced.
constexpr qint64 kInitialExpansion = 8;
constexpr qint64 kInitialSlack = 4096;

Result<QByteArray> failure()
{
    return Result<QByteArray>::failure(QStringLiteral("erro de compressão"));
}

// A T or P tree: a count of lengths, or a zero count followed by the only symbol.
bool readSmallTree(BitReader& in, DecodeTable& table, int symbolCount, int countBits, int skipAfter)
{
    const int count = int(in.get(countBits));
    if (count == 0) {
        const int symbol = int(in.get(countBits));
        if (symbol >= symbolCount)
            return false;
        table.setSingle(symbol);
        return true;
    }
    if (count > symbolCount)
        return false;
    std::array<quint8, kLengthCodes> lengths{};
    int i = 0;
    while (i < count) {
        int length = int(in.get(kShortLengthBits));
        // The 3-bit value 7 is followed by one 1 bit per extra length and a closing 0, so the bits
        // 111 10 give 8; going past 16 is rejected.
        if (length == kLongLengthStart) {
            while (in.get(1) != 0)
                if (++length > kMaxCodeLength)
                    return false;
        }
        lengths[i++] = quint8(length);
        // After the skipAfter-th length comes a 2-bit count of zero lengths, which keep the zero
        // the array started with; with kNoSkip no index ever equals skipAfter.
        if (i == skipAfter)
            i += int(in.get(kLengthSkipBits));
    }
    // The skip may carry i past count, but not past the tree's symbol count; lengths never listed
    // stay zero.
    if (i > symbolCount)
        return false;
    return table.build(std::span<const quint8>(lengths).first(symbolCount));
}

bool readCharTree(BitReader& in, const DecodeTable& lengthTable, DecodeTable& charTable)
{
    const int count = int(in.get(kCharCountBits));
    if (count == 0) {
        const int symbol = int(in.get(kCharCountBits));
        if (symbol >= kCharCodes)
            return false;
        charTable.setSingle(symbol);
        return true;
    }
    if (count > kCharCodes)
        return false;
    std::array<quint8, kCharCodes> lengths{};
    int i = 0;
    while (i < count) {
        const int symbol = lengthTable.decode(in);
        if (symbol < 0)
            return false;
        if (symbol >= kFirstLengthSymbol) {
            lengths[i++] = quint8(symbol - kFirstLengthSymbol + 1);
            continue;
        }
        // Symbol 0 is one zero; 1 adds kShortRunBase to 4 bits (bits 0101 give 8 zeros); 2 adds
        // kLongRunBase to 9 bits. Zeros are skipped rather than written, since the array starts at
        // zero.
        int zeros = 1;
        if (symbol == 1)
            zeros = kShortRunBase + int(in.get(kShortRunBits));
        else if (symbol == 2)
            zeros = kLongRunBase + int(in.get(kLongRunBits));
        // A run past the end of the C symbols is rejected rather than cut short.
        if (zeros > kCharCodes - i)
            return false;
        i += zeros;
    }
    return charTable.build(lengths);
}

// T and P have few symbols: a smaller direct table is quicker to fill for every block.
constexpr int kSmallTableBits = 8;

// Each DecodeTable holds room for 4096 table entries whatever its tableBits; decode allocates one
// Trees with make_unique and rebuilds it for every block.
struct Trees
{
    DecodeTable length{kSmallTableBits};
    DecodeTable chars{DecodeTable::kMaxTableBits};
    DecodeTable position{kSmallTableBits};
};

bool readTrees(BitReader& in, Trees& trees)
{
    // Order matters: the C lengths are decoded with the T tree just built, so T must come first;
    // && stops at the first tree that fails.
    return readSmallTree(in, trees.length, kLengthCodes, kLengthCountBits, kLengthSkipAfter) &&
           readCharTree(in, trees.length, trees.chars) &&
           readSmallTree(in, trees.position, kPositionCodes, kPositionCountBits, kNoSkip);
}

} // namespace

Result<QByteArray> decode(QByteArrayView coded, qint64 originalSize)
{
    if (originalSize < 0 || originalSize > kMaxOriginalSize)
        return failure();
    QByteArray out;
    if (originalSize == 0)
        return out;
    // E.g. 100 coded bytes with originalSize 1,000,000 start at min(1,000,000, 100 * 8 + 4096) =
    // 4,896 bytes.
    out.resize(std::min(originalSize, qint64(coded.size()) * kInitialExpansion + kInitialSlack));
    char* dst = out.data();
    auto growTo = [&](qint64 end) {
        if (end > out.size()) {
            // Each growth at least doubles, capped at originalSize; dst must be refreshed because
            // resize may move the data.
            out.resize(std::min(originalSize, std::max(end, qint64(out.size()) * 2)));
            dst = out.data();
        }
    };

    BitReader in(coded);
    auto trees = std::make_unique<Trees>();
    qint64 pos = 0;
    quint32 blockLeft = 0;
    while (pos < originalSize) {
        if (blockLeft == 0) {
            // A block count of 0 is rejected, since a block must hold at least one item.
            blockLeft = in.get(kBlockSizeBits);
            if (blockLeft == 0 || !readTrees(in, *trees))
                return failure();
        }
        --blockLeft;
        const int symbol = trees->chars.decode(in);
        if (symbol < 0)
            return failure();
        if (symbol < kLiteralCount) {
            growTo(pos + 1);
            dst[pos++] = char(symbol);
        } else {
            // C symbol 256 is length 3, so symbol 300 copies 47 bytes.
            const qint64 length = symbol - kLiteralCount + kMinMatch;
            const int positionSymbol = trees->position.decode(in);
            if (positionSymbol < 0)
                return failure();
            qint64 offset = positionSymbol;
            // P symbols 0 and 1 are the offset itself; symbol k > 1 adds k - 1 raw bits to
            // 2^(k-1), e.g. symbol 5 then bits 0011 give offset 19.
            if (positionSymbol > 1)
                offset = (qint64(1) << (positionSymbol - 1)) + in.get(positionSymbol - 1);
            // The source must lie in bytes already written (distance = offset + 1 must not exceed
            // pos), and the match must not run past originalSize.
            if (offset >= pos || length > originalSize - pos)
                return failure();
            growTo(pos + length);
            // The bytes from the match start repeat with a period of its distance; each piece copies
            // whole periods already written, doubling what is there, so pieces never overlap.
            const qint64 distance = offset + 1;
            const char* from = dst + pos - distance;
            for (qint64 done = 0; done < length;) {
                // from stays at the match start; e.g. distance 3 and length 10 copy pieces of 3, 6
                // and 1 bytes.
                const qint64 piece = std::min(length - done, distance + done);
                std::memcpy(dst + pos + done, from, size_t(piece));
                done += piece;
            }
            pos += length;
        }
        // Checked after every symbol: consuming any of the zero bits invented past the end means
        // the stream was short.
        if (in.overrun())
            return failure();
    }
    out.resize(pos);
    return out;
}

} // namespace corvela::lh5
