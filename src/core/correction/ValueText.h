#pragma once

#include <QString>
#include <QtGlobal>

namespace corvela::correction {

// A code's value on a student row. Subject, sector and composite values carry one decimal; essay
// competences and the general average by points are whole numbers and are written without one. A
// value never set leaves its column empty, and reads as 0.
struct CodeValue
{
    enum class Kind : quint8
    {
        Empty,
        Tenths,
        Whole
    };
    Kind kind = Kind::Empty;
    qint64 tenths = 0;

    static CodeValue oneDecimal(qint64 tenths) { return {Kind::Tenths, tenths}; }
    static CodeValue whole(qint64 value) { return {Kind::Whole, value * 10}; }
    bool isEmpty() const { return kind == Kind::Empty; }
};

// The value as the student table shows it: "75,0", "66,7", "90", or empty.
QString valueText(const CodeValue& value);
// The same written into `out` (at least ValueTextSize bytes); gives its length.
inline constexpr int ValueTextSize = 24;
int writeValueText(const CodeValue& value, char* out, char separator = ',');
// The same with "." for the decimal mark, as formulas read numbers.
QString formulaText(const CodeValue& value);
// A value text read back as a number in tenths; "75,0", "75.0", "75" and "7,55" (rounded) are read,
// anything that is not a number counts 0.
qint64 readTenths(QStringView text);

} // namespace corvela::correction
