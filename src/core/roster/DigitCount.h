#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela {
class Settings;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::roster {

// The length of a valid student number of a roster.
inline constexpr int DefaultDigits = 7;
inline constexpr int FewestDigits = 4;
inline constexpr int MostDigits = 8;

// "NUdigitos1".."NUdigitos3": a table whose name holds a 2 or a 3 is that roster, any other is the first.
QString digitKey(const QString& table);
int configuredDigits(const Settings& settings, const QString& table);
// The longest active number of the table; the default when there is none or the table cannot be read.
int digitsOfData(data::DataModule& module, const QString& table);
// The digit control: one step up or down, kept within 4..8 and written to the roster's key.
int stepDigits(Settings& settings, const QString& table, int current, int step);
QString digitsLabel(int digits);

} // namespace corvela::roster
