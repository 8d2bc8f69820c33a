#pragma once

#include "core/common/Result.h"

#include <QString>

#include <optional>

namespace corvela::subjects {

inline constexpr int CodeLength = 3;
inline constexpr int ShortNameLength = 15;
inline constexpr int NameLength = 40;

// Why a typed subject or sector code cannot be used, or an empty text when it can: letters, digits
// and "_" only, not starting with a digit. The length is checked by the form.
QString codeRefusal(const QString& code);

// Order keys are four digits. Subjects step by 100 from 1000, sectors by 1 from their subject's key.
// The column holds four characters, so a key past 9999 is refused instead of being cut short.
bool isKey(const QString& key);
QString keyText(int key);
Result<QString> nextSubjectKey(int largestSubjectKey);
Result<QString> nextSectorKey(int subjectKey, std::optional<int> largestSectorKey);
// The key of the sector a subject is made with: its first three digits followed by "1".
QString firstSectorKey(const QString& subjectKey);

} // namespace corvela::subjects
