#pragma once

#include "core/correction/ValueText.h"

#include <QByteArray>
#include <QString>

#include <limits>
#include <vector>

namespace corvela::correction {

inline constexpr qint64 NoPoints = std::numeric_limits<qint64>::min();

// One row of the student table while the run works on it.
struct StudentRow
{
    int id = 0;
    QString na;
    QString ngi;
    QString cad;
    QString nome;
    QString numero;
    QString fr;
    QString gr;
    QString sl;
    QString essay;
    std::vector<QByteArray> answers; // per sheet, after booklet mapping
    std::vector<QByteArray> marks;   // per sheet, the right/wrong string
    std::vector<CodeValue> values;   // per rule code
    std::vector<qint64> points;      // per rule code, NoPoints while unset
    qint64 ptos = 0;
    char groupMark = 0; // B_S: '3', '5' or '7'
    qint64 tri = 0;
    qint64 rankHundredths = 0;

    qint64 valueTenths(int code) const { return code < 0 ? 0 : values[code].tenths; }
    qint64 pointsOf(int code) const { return code < 0 || points[code] == NoPoints ? 0 : points[code]; }
};

} // namespace corvela::correction
