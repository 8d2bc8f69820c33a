#pragma once

#include <QString>

namespace corvela::roster {

// The roster's capitalisation: blanks trimmed and single; every word longer than two letters,
// except "das" and "dos" in any case, gets an upper-case first letter and the rest in lower case;
// shorter words ("da", "de", "do", "e"), "das" and "dos" stay exactly as typed.
QString converteMaiuscula(const QString& name);

// The name with every letter replaced through one fixed substitution (case kept, accents dropped),
// for demonstration rosters that must not show real students.
QString anonymisedName(const QString& name);

} // namespace corvela::roster
