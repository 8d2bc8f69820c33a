/*
 * Ranks a batch in place by one chosen key and returns the sorted order of indexes. rankStudents
 * stable-sorts the indexes by descending key, then walks them and writes rankHundredths, starting
 * at 10000. The rank changes only where the key changes, and its new value depends on how many
 * students came before.
 */
#include "core/correction/Ranking.h"

#include "core/correction/ExactRound.h"

#include <algorithm>

namespace corvela::correction {

std::vector<int> rankStudents(std::vector<StudentRow>& students, RankChoice choice, int gerCode)
{
    // RankChoice::Points leaves the switch and falls through to the points value, ptos.
    auto key = [choice, gerCode](const StudentRow& s) -> qint64 {
        switch (choice) {
        case RankChoice::GeneralAverage:
            return s.valueTenths(gerCode);
        case RankChoice::ItemResponse:
            return s.tri;
        case RankChoice::Points:
            break;
        }
        return s.ptos;
    };
    std::vector<int> order(students.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return key(students[a]) > key(students[b]); });

    const qint64 n = qint64(order.size());
    // m is n enlarged by nearestFraction(n, 10). It is forced to 1 for an empty batch, so it never
    // divides by zero.
    qint64 m = n + nearestFraction(n, 10);
    if (m == 0)
        m = 1;
    qint64 rank = 10000; // in hundredths
    for (qint64 count = 1; count <= n; ++count) {
        StudentRow& row = students[order[count - 1]];
        row.rankHundredths = rank;
        // Equal keys keep the current rank. The next distinct key jumps by position, so after two
        // tied students count is 2 and the rank becomes nearestFraction(10000 * (m - 2), m).
        if (count < n && key(row) != key(students[order[count]]))
            rank = nearestFraction(10000 * (m - count), m);
    }
    return order;
}

} // namespace corvela::correction
