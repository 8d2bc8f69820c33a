#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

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

// A code column of the student table holds at most this many characters; a longer value text is
// cut there ("100000,0" is stored as "100000", "-12345,6" as "-12345").
inline constexpr int ValueTextLength = 6;

// The value as the student table shows it: "75,0", "66,7", "90", or empty; cut to ValueTextLength.
QString valueText(const CodeValue& value);
// The same written into `out` (at least ValueTextSize bytes); gives its length.
inline constexpr int ValueTextSize = 24;
int writeValueText(const CodeValue& value, char* out, char separator = ',');
// The same with "." for the decimal mark, as formulas read numbers.
QString formulaText(const CodeValue& value);
// The value its cut text stands for: everything that reads a code's value (a parent's mean, a
// formula, the group means, the ranks) reads what the table holds.
CodeValue storedValue(const CodeValue& value);
// A formula's result as a code value: rounded to one decimal and cut like any value text. A
// result too large for whole tenths keeps its leading digits; only a result that is not a finite
// number (a failed formula) gives 0.
CodeValue formulaValue(std::optional<double> result);
// A value text read back as a number in tenths; "75,0", "75.0", "75" and "7,55" (rounded) are read,
// anything that is not a number counts 0.
qint64 readTenths(QStringView text);

} // namespace corvela::correction
