/*
 * Splits graded students into the cases that statistics are made for, and marks each student's
 * group along a points order. buildDivisions always starts with the whole exam. It then uses
 * casesOf to add unit, grade and class cases, adding each level only when it has more than one
 * case. orderedByPoints gives the order that markGroups walks to set the upper, middle or lower
 * mark.
 */
#include "core/correction/Divisions.h"

#include "core/correction/ExactRound.h"

#include <QMap>

#include <algorithm>
#include <tuple>

namespace corvela::correction {

namespace {

// Keys copied from a case's first member, naming the case.
struct Keys
{
    QString fr;
    QString gr;
    QString sl;
};

// The cases of one level: students grouped by their keys, in the level's order. `sortKey` puts the
// level's own key first, so "order by gr" ties fall back on the unit, as decided.
template <typename SortKey>
std::vector<std::pair<Keys, std::vector<int>>> casesOf(const std::vector<StudentRow>& students,
                                                       SortKey sortKey, Keys (*keysOf)(const StudentRow&))
{
    // The map is keyed by whatever sortKey returns, a string or a tuple, so cases come out sorted
    // by that key with later tuple members breaking ties.
    QMap<decltype(sortKey(students.front())), std::pair<Keys, std::vector<int>>> cases;
    for (int i = 0; i < int(students.size()); ++i) {
        auto& entry = cases[sortKey(students[i])];
        // Members are appended as i rises, so each case keeps batch order, and its keys come from
        // its first student in that order.
        if (entry.second.empty())
            entry.first = keysOf(students[i]);
        entry.second.push_back(i);
    }
    return {cases.begin(), cases.end()};
}

} // namespace

std::vector<Division> buildDivisions(const std::vector<StudentRow>& students, const QString& reference,
                                     bool areaOnly)
{
    std::vector<Division> divisions;
    Division whole{QStringLiteral("Ar"), QStringLiteral("Área"), {}, {}, {}, reference, {}};
    whole.students.resize(students.size());
    for (int i = 0; i < int(students.size()); ++i)
        whole.students[i] = i;
    divisions.push_back(std::move(whole));
    // An empty batch, like areaOnly, gives only the whole exam, with no students.
    if (areaOnly || students.empty())
        return divisions;

    const auto units = casesOf(
        students, [](const StudentRow& s) { return s.fr; },
        [](const StudentRow& s) {
            return Keys{s.fr, {}, {}};
        });
    // A level with a single case would repeat the whole exam, since all its students share that
    // key, so the level is skipped.
    if (units.size() > 1)
        for (const auto& [keys, members] : units)
            divisions.push_back({QStringLiteral("Fr"),
                                 QStringLiteral("Unidade:") + keys.fr,
                                 keys.fr,
                                 {},
                                 {},
                                 reference + keys.fr,
                                 members});

    // Grades are keyed by grade and then unit, so grade "1" in units A and B gives two cases,
    // ("1","A") before ("1","B").
    const auto grades = casesOf(
        students, [](const StudentRow& s) { return std::make_tuple(s.gr, s.fr); },
        [](const StudentRow& s) {
            return Keys{s.fr, s.gr, {}};
        });
    if (grades.size() > 1)
        for (const auto& [keys, members] : grades)
            divisions.push_back({QStringLiteral("Gr"),
                                 QStringLiteral("Grupo:") + keys.gr,
                                 keys.fr,
                                 keys.gr,
                                 {},
                                 reference + keys.fr + keys.gr,
                                 members});

    const auto classes = casesOf(
        students, [](const StudentRow& s) { return std::make_tuple(s.sl, s.fr, s.gr); },
        [](const StudentRow& s) {
            return Keys{s.fr, s.gr, s.sl};
        });
    if (classes.size() > 1)
        for (const auto& [keys, members] : classes)
            divisions.push_back({QStringLiteral("Sl"), QStringLiteral("Sala:") + keys.sl, keys.fr, keys.gr,
                                 keys.sl, reference + keys.fr + keys.gr + keys.sl, members});
    return divisions;
}

std::vector<int> orderedByPoints(const std::vector<StudentRow>& students, std::vector<int> indexes)
{
    // A stable sort in descending order, so students with equal ptos stay in the order of indexes.
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&students](int a, int b) { return students[a].ptos > students[b].ptos; });
    return indexes;
}

char groupMark(qint64 position, qint64 n, bool quartiles)
{
    // The cut points are rounded by nearestFraction. With n = 10 and no quartiles, 300/100 = 3
    // marks positions 1 to 3 as '3' and the rest as '7'. With quartiles, 250/100 = 2.5 rounds to 2
    // and 750/100 = 7.5 rounds to 8, so positions 1 to 2 get '3', 3 to 7 get '5', and 8 to 10 get
    // '7'.
    if (position <= nearestFraction(n * (quartiles ? 25 : 30), 100))
        return '3';
    if (quartiles && position < nearestFraction(n * 75, 100))
        return '5';
    return '7';
}

void markGroups(std::vector<StudentRow>& students, const std::vector<int>& ordered, bool quartiles)
{
    const qint64 n = qint64(ordered.size());
    // Positions count from 1 because the group cut points are counted from the first student.
    for (qint64 i = 1; i <= n; ++i)
        students[ordered[i - 1]].groupMark = groupMark(i, n, quartiles);
}

} // namespace corvela::correction
