#pragma once

#include <QString>

namespace corvela::reading {

// Where the student's number of a sheet comes from, as line 1 of its QR code says.
enum class NumberSource
{
    None,  // "ERRO" or "vazio": no number, the number marks are not read
    Marks, // "branco": read from the number marks
    Qr     // the number printed in the code
};

struct NumberDecision
{
    NumberSource source = NumberSource::None;
    QString number;       // the digits, with source Qr
    bool qrError = false; // line 1 is not a number the sheet can be filed under
};

NumberDecision decideNumber(const QString& line1);

} // namespace corvela::reading
