#include "core/codecs/Lh5MatchFinder.h"

#include "core/codecs/Lh5Format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace corvela::lh5 {

namespace {

// Hash heads: up to 32 Ki of them, fewer for small inputs so that they cost little to set up.
constexpr int kMinHashBits = 8;
constexpr int kMaxHashBits = 15;
// Candidates looked at per search: deeper chains gain under 1% on tables and text at twice the time.
constexpr int kMaxChain = 32;
// When the match to beat is already this good, a quarter of the chain will do.
constexpr int kGoodLength = 8;
// A match this long ends the search.
constexpr int kNiceLength = 128;
// A 3-byte match at a long distance costs more bits than three literals.
constexpr int kFarForShortMatch = 4096;

int commonLength(const unsigned char* a, const unsigned char* b, int limit)
{
    int length = 0;
    while (length + 8 <= limit) {
        quint64 x;
        quint64 y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) {
            const quint64 diff = x ^ y;
            const int bytes = std::endian::native == std::endian::little ? std::countr_zero(diff) / 8
                                                                         : std::countl_zero(diff) / 8;
            return length + bytes;
        }
        length += 8;
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

} // namespace

MatchFinder::MatchFinder(QByteArrayView data)
    : m_data(reinterpret_cast<const unsigned char*>(data.data())), m_size(data.size()),
      m_hashBits(std::clamp(int(std::bit_width(quint64(data.size()))), kMinHashBits, kMaxHashBits)),
      m_head(size_t(1) << m_hashBits, -1),
      m_previous(size_t(std::min<qsizetype>(kWindowSize, data.size())), -1)
{
}

quint32 MatchFinder::hashAt(qsizetype pos) const
{
    const quint32 key = quint32(m_data[pos]) | quint32(m_data[pos + 1]) << 8 | quint32(m_data[pos + 2]) << 16;
    return (key * 2654435761u) >> (32 - m_hashBits);
}

void MatchFinder::insert(qsizetype pos)
{
    if (pos + kMinMatch > m_size)
        return;
    qint32& head = m_head[hashAt(pos)];
    m_previous[pos & (kWindowSize - 1)] = head;
    head = qint32(pos);
}

Match MatchFinder::find(qsizetype pos, int mustBeat) const
{
    const int limit = int(std::min<qsizetype>(kMaxMatch, m_size - pos));
    Match best{std::max(mustBeat, kMinMatch - 1), 0};
    if (limit <= best.length)
        return {};
    const unsigned char* here = m_data + pos;
    int chain = mustBeat >= kGoodLength ? kMaxChain / 4 : kMaxChain;
    for (qint32 candidate = m_head[hashAt(pos)];
         candidate >= 0 && pos - candidate <= kWindowSize && chain > 0;
         candidate = m_previous[candidate & (kWindowSize - 1)], --chain) {
        const unsigned char* there = m_data + candidate;
        // Only a candidate that agrees at the current best length can beat it.
        if (there[best.length] != here[best.length] || there[best.length - 1] != here[best.length - 1] ||
            there[0] != here[0])
            continue;
        const int length = commonLength(there, here, limit);
        if (length > best.length) {
            best = {length, int(pos - candidate)};
            if (length >= kNiceLength || length == limit)
                break;
        }
    }
    if (best.distance == 0 || (best.length == kMinMatch && best.distance > kFarForShortMatch))
        return {};
    return best;
}

} // namespace corvela::lh5
