#pragma once

#include <QString>

namespace corvela {

// A notice kept "until replaced" (duration 0) reports work under way, and goes when that work
// ends; an error ("vermelho") stays until it is replaced or closed, so that it can be read.
bool noticeEndsWithWork(const QString& colour, int durationMs);

} // namespace corvela
