#pragma once

#include <QString>

namespace corvela {

// Trims the text and maps every character to its closest plain ASCII character: accents go,
// "ç" becomes "c", characters with no close match become "?". Every apostrophe becomes the acute
// accent "´", so a folded name never ends a quoted value early.
QString foldToAscii(const QString& text);

} // namespace corvela
