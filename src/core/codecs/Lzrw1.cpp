/*
 * Compresses and expands single LZRW1-style pieces. A piece is a flag byte, then groups, each a
 * big-endian 16-bit control word followed by up to 16 items. Each control bit, highest first,
 * tells a literal byte (0) from a two-byte copy or a four-byte run (1). compressPiece finds copies
 * through a 4096-slot table holding the latest position seen for each prefix hash, and falls back
 * to storing when coding does not shrink the piece. decompressPiece checks every read against the
 * piece and every growth against kMaxPieceSize.
 */
#include "core/codecs/Lzrw1.h"

#include <array>

namespace corvela::lzrw1 {

namespace {

constexpr uchar kCompressed = 0x40;
constexpr uchar kStored = 0x80;
constexpr int kItemsPerGroup = 16;
constexpr qsizetype kMaxOffset = 4095;
constexpr int kMinCopy = 3;
constexpr int kMaxCopy = 18;
constexpr int kMinRun = 16;
constexpr int kMaxRun = 4095;

// Writes the control word big-endian into the two bytes reserved for it, once its group is full or
// coding has ended.
void putControl(QByteArray& out, qsizetype at, quint16 control)
{
    out[at] = char(control >> 8);
    out[at + 1] = char(control & 0xFF);
}

// The length of the run of equal bytes starting at x: at least 1, and capped at kMaxRun or at the
// end of the data.
qsizetype runLength(QByteArrayView s, qsizetype x)
{
    qsizetype count = 1;
    while (count < kMaxRun && x + count < s.size() && s[x + count] == s[x])
        ++count;
    return count;
}

using HashTable = std::array<qsizetype, 4096>;

struct Match
{
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The longest match the table offers for the prefix at x; x becomes that prefix's latest position.
Match findMatch(QByteArrayView s, qsizetype x, HashTable& lastSeen)
{
    Match match;
    if (x + kMinCopy > s.size())
        return match;
    const auto at = [&](qsizetype i) { return uchar(s[i]); };
    // Positions skipped over by a copy or a run are never entered, so the table holds only
    // positions where coding was tried.
    qsizetype& slot = lastSeen[prefixHash(at(x), at(x + 1), at(x + 2))];
    const qsizetype candidate = slot;
    slot = x;
    // -1 marks an empty slot, and a candidate more than 4095 bytes back cannot fit the 12-bit
    // offset.
    if (candidate < 0 || x - candidate > kMaxOffset)
        return match;
    match.offset = x - candidate;
    // A hash collision gives a match shorter than kMinCopy, which the caller rejects. The copy may
    // reach into x itself, since the decoder copies byte by byte.
    while (match.length < kMaxCopy && x + match.length < s.size() &&
           at(candidate + match.length) == at(x + match.length))
        ++match.length;
    return match;
}

QByteArray stored(QByteArrayView source)
{
    QByteArray out;
    out.reserve(source.size() + 1);
    out.append(char(kStored));
    out.append(source);
    return out;
}

Result<QByteArray> corrupt()
{
    return Result<QByteArray>::failure(QString::fromLatin1(kCorruptMessage));
}

} // namespace

quint16 prefixHash(uchar b0, uchar b1, uchar b2)
{
    // The product reaches 2.5e9: unsigned 32-bit keeps it exact.
    const quint32 key = ((quint32(b0) << 4 ^ b1) << 4) ^ b2;
    // Only the low 12 bits of the shifted product are kept, so results run from 0 to 4095.
    return quint16((key * 40543u >> 4) & 0xFFF);
}

QByteArray compressPiece(QByteArrayView source)
{
    Q_ASSERT(source.size() <= kMaxPieceSize);
    const qsizetype n = source.size();
    HashTable lastSeen;
    lastSeen.fill(-1);

    QByteArray out;
    out.reserve(n + 3);
    out.append(char(kCompressed));
    qsizetype controlAt = out.size();
    // Two placeholder bytes for this group's control word, filled in by putControl later.
    out.append(2, '\0');
    quint16 control = 0;
    int items = 0;

    qsizetype x = 0;
    // Once the items outgrow the source the piece will be stored anyway: stop coding early.
    while (x < n && out.size() <= n) {
        if (items == kItemsPerGroup) {
            putControl(out, controlAt, control);
            controlAt = out.size();
            out.append(2, '\0');
            control = 0;
            items = 0;
        }
        bool isCopy = true;
        const qsizetype run = runLength(source, x);
        // Runs are tried before copies. Twenty equal bytes give extra 4 and the item 00 00 04
        // followed by the byte, which the decoder reads as offset 0 and count 4 + 16.
        if (run >= kMinRun) {
            const qsizetype extra = run - kMinRun;
            out.append(char(0));
            out.append(char(extra >> 8));
            out.append(char(extra & 0xFF));
            out.append(source[x]);
            x += run;
        } else if (const Match match = findMatch(source, x, lastSeen); match.length >= kMinCopy) {
            // The offset goes in the high 12 bits and length - 3 in the low 4: offset 5 and length
            // 7 give 0x0054, written as 00 54.
            const quint32 key = quint32(match.offset) << 4 | quint32(match.length - kMinCopy);
            out.append(char(key >> 8));
            out.append(char(key & 0xFF));
            x += match.length;
        } else {
            out.append(source[x]);
            ++x;
            isCopy = false;
        }
        // Bits enter from the right, so the group's first item ends up nearest the top.
        control = quint16(control << 1 | (isCopy ? 1 : 0));
        ++items;
    }
    // A short last group is shifted left so its first item sits in bit 15, where the decoder reads
    // it. With empty input the piece is 0x40 0 0, longer than nothing, so it is stored as the lone
    // byte 0x80.
    putControl(out, controlAt, quint16(control << (kItemsPerGroup - items)));

    if (out.size() > n)
        return stored(source);
    return out;
}

Result<QByteArray> decompressPiece(QByteArrayView piece)
{
    if (piece.isEmpty())
        return corrupt();
    const uchar flag = uchar(piece[0]);
    if (flag == kStored) {
        // A stored piece is held to the same size limit as a decoded one.
        if (piece.size() - 1 > kMaxPieceSize)
            return corrupt();
        return piece.sliced(1).toByteArray();
    }
    if (flag != kCompressed)
        return corrupt();

    const qsizetype n = piece.size();
    const auto at = [&](qsizetype i) { return uchar(piece[i]); };
    QByteArray out;
    out.reserve(kMaxPieceSize);
    qsizetype x = 1;
    quint16 control = 0;
    int bitsLeft = 0;
    while (x < n) {
        if (bitsLeft == 0) {
            if (x + 2 > n)
                return corrupt();
            control = quint16(at(x) << 8 | at(x + 1));
            x += 2;
            bitsLeft = kItemsPerGroup;
            // The loop checks x again, so a control word at the very end yields no items and its
            // leftover bits are ignored.
            continue;
        }
        const bool isCopy = control & 0x8000;
        control = quint16(control << 1);
        --bitsLeft;

        if (!isCopy) {
            if (out.size() + 1 > kMaxPieceSize)
                return corrupt();
            out.append(piece[x]);
            ++x;
            continue;
        }
        if (x + 2 > n)
            return corrupt();
        // The first byte and the high nibble of the second form the 12-bit offset. A run is
        // written with both of these zero.
        const qsizetype offset = qsizetype(at(x)) << 4 | at(x + 1) >> 4;
        if (offset == 0) {
            // A zero offset leaves the high byte of the count below 16, so a run is at most 4111 long.
            if (x + 4 > n)
                return corrupt();
            const qsizetype count = (qsizetype(at(x + 1)) << 8 | at(x + 2)) + kMinRun;
            if (out.size() + count > kMaxPieceSize)
                return corrupt();
            out.append(count, piece[x + 3]);
            x += 4;
        } else {
            const qsizetype length = (at(x + 1) & 0x0F) + kMinCopy;
            // An offset beyond what has been produced would copy from before the start of the
            // output.
            if (offset > out.size() || out.size() + length > kMaxPieceSize)
                return corrupt();
            // Byte by byte: the source of a copy may overlap what it produces.
            for (qsizetype i = 0; i < length; ++i)
                out.append(out.at(out.size() - offset));
            x += 2;
        }
    }
    return out;
}

} // namespace corvela::lzrw1
