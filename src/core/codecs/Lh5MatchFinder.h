#pragma once

#include <QByteArrayView>

#include <vector>

namespace corvela::lh5 {

struct Match
{
    int length = 0;
    int distance = 0;
};

// Longest earlier occurrences within the lh5 window, found through hash chains of 3-byte prefixes.
// Positions are inserted in increasing order; a search at p must come before p is inserted.
class MatchFinder
{
public:
    explicit MatchFinder(QByteArrayView data);

    void insert(qsizetype pos);
    // The longest match at pos (up to kMaxMatch) if it is longer than mustBeat and worth coding;
    // otherwise length 0.
    Match find(qsizetype pos, int mustBeat = 0) const;

private:
    quint32 hashAt(qsizetype pos) const;

    const unsigned char* m_data;
    qsizetype m_size;
    int m_hashBits;
    std::vector<qint32> m_head;
    // Previous position with the same hash, indexed by position modulo the window.
    std::vector<qint32> m_previous;
};

} // namespace corvela::lh5
