#pragma once

#include <QString>

namespace corvela::project {

// The year button: one step up or down, never past the current year.
int stepYear(int year, int step, int currentYear);

// The year a project was last saved in, from its `nfa` (the server's date and time as text, either
// "yyyy-mm-dd ..." or "dd/mm/yyyy ..."); the current year when `nfa` is not a date.
QString yearOfSave(const QString& nfa, int currentYear);

} // namespace corvela::project
