#pragma once

#include <QString>

namespace corvela::roster {

// The characters 0 to 9 of the text ("123.456.789-09" -> "12345678909"); empty when there are none.
QString digitsOf(const QString& text);
// The same, "0" when there are none.
QString digitsOnly(const QString& text);

// A whole number that came through as a float ("1234567.0") back to its digits; any other text as it
// was.
QString wholeNumberText(const QString& text);

// Digits padded on the left with "0" to the width; longer text is left as it is.
QString padNumber(const QString& digits, int width);

} // namespace corvela::roster
