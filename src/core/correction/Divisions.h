#pragma once

#include "core/correction/StudentRow.h"

#include <QString>

#include <vector>

namespace corvela::correction {

// One case statistics are made for: the whole exam ("Ar"), a unit ("Fr"), a grade ("Gr") or a
// class ("Sl"), with its students in student-table order.
struct Division
{
    QString cs;
    QString divisoes;
    QString fr;
    QString gr;
    QString sl;
    QString caso;
    std::vector<int> students;
};

// The whole exam, then each unit, grade and class when its level has more than one; only the whole
// exam when `areaOnly`.
std::vector<Division> buildDivisions(const std::vector<StudentRow>& students, const QString& reference,
                                     bool areaOnly);

// Student indexes ordered by points, highest first; equal points keep batch order.
std::vector<int> orderedByPoints(const std::vector<StudentRow>& students, std::vector<int> indexes);

// The group of position i (from 1) of n along a list ordered by points: upper ("3"), middle ("5",
// only with quartiles) or lower ("7"); 30/70, or 25/25 with `quartiles`.
char groupMark(qint64 position, qint64 n, bool quartiles);
// Every student of the ordered list marked with its group.
void markGroups(std::vector<StudentRow>& students, const std::vector<int>& ordered, bool quartiles);

} // namespace corvela::correction
