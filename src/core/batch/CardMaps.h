#pragma once

#include <QChar>
#include <QString>

namespace corvela::batch {

inline constexpr int MapLength = 10;

// Sheet map of a card that holds no sheet yet, and its booklet map.
QString emptySheetMap();
QString emptyBookletMap();

// A stored map brought to its ten positions (older cards may carry fewer) with position p
// (1..10) set to `value`.
QString markPosition(const QString& map, QChar fill, int position, QChar value);

// The answers of a sheet as stored: exactly `questionCount` characters, a missing answer a blank.
QString answerString(const QString& answers, int questionCount);

} // namespace corvela::batch
