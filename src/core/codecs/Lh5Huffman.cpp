/*
 * Builds length-limited Huffman codes for the encoder and fast decoders for the decoder, both on
 * the canonical code that a list of code lengths defines. buildLengths turns frequencies into
 * lengths of at most 16 bits, and assignCodes turns lengths into codes. DecodeTable::build turns
 * the same lengths back into a direct lookup table, plus per-length first codes, counts and sorted
 * symbols that decodeLong walks for codes longer than the table. The helpers share counts of codes
 * per length, with index 0 unused.
 */
#include "core/codecs/Lh5Huffman.h"

#include <algorithm>
#include <vector>

namespace corvela::lh5 {

namespace {

using LengthCounts = std::array<quint32, kMaxCodeLength + 1>;

// The Kraft sum of a complete code: e.g. lengths {1, 2, 2} give 32768 + 16384 + 16384 = 65536.
constexpr quint32 kCompleteCode = 1u << kMaxCodeLength;

LengthCounts countLengths(std::span<const quint8> lengths)
{
    LengthCounts counts{};
    for (quint8 length : lengths)
        ++counts[length];
    // Length 0 marks an unused symbol, which is not a code, so it is dropped from the counts.
    counts[0] = 0;
    return counts;
}

// Sum of 2^(16 - length) over the codes; 2^16 exactly for a complete prefix code.
quint32 kraftSum(const LengthCounts& counts)
{
    quint32 sum = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length)
        sum += counts[length] << (kMaxCodeLength - length);
    return sum;
}

// The first canonical code of each length.
LengthCounts firstCodes(const LengthCounts& counts)
{
    LengthCounts first{};
    quint32 code = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        first[length] = code;
        // Counts of one at length 1 and two at length 2 give first codes 0 and 2, so the codes are
        // 0, 10 and 11.
        code = (code + counts[length]) << 1;
    }
    return first;
}

// Depths of an optimal tree for leaves sorted by ascending frequency (two-queue construction).
std::vector<int> huffmanDepths(const std::vector<quint64>& sortedWeights)
{
    const int leaves = int(sortedWeights.size());
    std::vector<quint64> weight(sortedWeights);
    weight.resize(2 * leaves - 1);
    std::vector<int> parent(2 * leaves - 1, 0);
    int nextLeaf = 0;
    int nextInner = leaves;
    for (int node = leaves; node < 2 * leaves - 1; ++node) {
        auto takeLightest = [&] {
            // Leaves and merged nodes each come out in ascending weight, so the lighter head of
            // the two queues is the overall minimum; a tie takes the leaf, and nextInner >= node
            // means no merged node is waiting yet.
            if (nextLeaf < leaves && (nextInner >= node || weight[nextLeaf] <= weight[nextInner]))
                return nextLeaf++;
            return nextInner++;
        };
        const int a = takeLightest();
        const int b = takeLightest();
        weight[node] = weight[a] + weight[b];
        parent[a] = node;
        parent[b] = node;
    }
    std::vector<int> depth(2 * leaves - 1, 0);
    // Every parent index is above its children's and the last node is the root at depth 0, so
    // walking down sees each parent first. E.g. weights {1, 1, 2} merge leaves 0 and 1, then leaf
    // 2 with that node, giving depths 2, 2, 1.
    for (int node = 2 * leaves - 3; node >= 0; --node)
        depth[node] = depth[parent[node]] + 1;
    depth.resize(leaves);
    return depth;
}

} // namespace

void buildLengths(std::span<const quint32> frequencies, std::span<quint8> lengths)
{
    std::fill(lengths.begin(), lengths.end(), 0);
    std::vector<int> used;
    for (int symbol = 0; symbol < int(frequencies.size()); ++symbol)
        if (frequencies[symbol] != 0)
            used.push_back(symbol);
    // huffmanDepths needs at least two leaves; with zero or one used symbol all lengths stay zero.
    if (used.size() < 2)
        return;
    // Stable, so symbols of equal frequency stay in symbol order.
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return frequencies[a] < frequencies[b]; });
    std::vector<quint64> weights;
    weights.reserve(used.size());
    for (int symbol : used)
        weights.push_back(frequencies[symbol]);

    LengthCounts counts{};
    for (int depth : huffmanDepths(weights))
        ++counts[std::min(depth, kMaxCodeLength)];

    // Clamping deep leaves to 16 bits over-subscribes the code. Each round takes one leaf off the
    // 16-bit level and re-seats it by splitting the deepest shorter leaf into two one level lower,
    // which lowers the sum by one unit of 2^-16.
    for (quint32 kraft = kraftSum(counts); kraft > kCompleteCode; --kraft) {
        --counts[kMaxCodeLength];
        for (int length = kMaxCodeLength - 1; length > 0; --length) {
            if (counts[length] != 0) {
                --counts[length];
                // The split leaf's two halves are the old leaf and the one just taken off level
                // 16, so the number of codes is unchanged.
                counts[length + 1] += 2;
                break;
            }
        }
    }

    // The rarest symbols take the longest codes.
    auto symbol = used.begin();
    // used is ascending by frequency, so walking lengths from 16 down hands the longest codes to
    // its front.
    for (int length = kMaxCodeLength; length > 0; --length)
        for (quint32 i = 0; i < counts[length]; ++i)
            lengths[*symbol++] = quint8(length);
}

void assignCodes(std::span<const quint8> lengths, std::span<quint16> codes)
{
    // next holds, for each length, the next free canonical code, so symbols of equal length get
    // consecutive codes in symbol order.
    LengthCounts next = firstCodes(countLengths(lengths));
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
        codes[symbol] = lengths[symbol] != 0 ? quint16(next[lengths[symbol]]++) : 0;
}

bool DecodeTable::build(std::span<const quint8> lengths)
{
    // Reset so that a table which last held a single symbol decodes through the table again.
    m_single = -1;
    int maxLength = 0;
    for (quint8 length : lengths) {
        if (length > kMaxCodeLength)
            return false;
        maxLength = std::max<int>(maxLength, length);
    }
    const LengthCounts counts = countLengths(lengths);
    // Rejects incomplete and over-full codes alike; an all-zero list sums to 0 and fails too.
    if (kraftSum(counts) != kCompleteCode)
        return false;

    const LengthCounts first = firstCodes(counts);
    quint16 index = 0;
    // m_sorted lists symbols by length, then by symbol; the i-th code of a length, firstCode + i,
    // belongs to m_sorted[firstIndex + i].
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        m_count[length] = quint16(counts[length]);
        m_firstCode[length] = first[length];
        m_firstIndex[length] = index;
        index += quint16(counts[length]);
    }
    std::array<quint16, kMaxCodeLength + 1> next = m_firstIndex;
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0)
            m_sorted[next[lengths[symbol]]++] = quint16(symbol);

    // The table only needs as many bits as the longest code, which keeps tiny trees cheap to build.
    m_tableBits = std::min(maxLength, m_maxTableBits);
    // Entries left at length 0 are prefixes of codes longer than the table and send decode to
    // decodeLong.
    std::fill_n(m_table.begin(), 1 << m_tableBits, Entry{0, 0});
    for (int length = 1; length <= m_tableBits; ++length) {
        const int span = 1 << (m_tableBits - length);
        for (quint32 i = 0; i < m_count[length]; ++i) {
            const Entry entry{m_sorted[m_firstIndex[length] + i], quint8(length)};
            // A code of length L fills 2^(tableBits - L) consecutive entries, every index whose
            // top L bits equal it; e.g. with 12 table bits a 3-bit code fills 512.
            std::fill_n(m_table.begin() + ((m_firstCode[length] + i) << (m_tableBits - length)), span, entry);
        }
    }
    return true;
}

int DecodeTable::decodeLong(BitReader& in, quint32 bits) const
{
    for (int length = m_tableBits + 1; length <= kMaxCodeLength; ++length) {
        // The unsigned subtraction wraps when the prefix is below this length's first code, so one
        // comparison rejects both sides; with canonical codes the first length that fits is the
        // right one.
        const quint32 offset = (bits >> (kMaxCodeLength - length)) - m_firstCode[length];
        if (offset < m_count[length]) {
            // Only now are the bits consumed, since decode merely peeked them.
            in.skip(length);
            return m_sorted[m_firstIndex[length] + offset];
        }
    }
    return -1;
}

} // namespace corvela::lh5
