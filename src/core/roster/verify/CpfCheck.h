#pragma once

#include <QString>

namespace corvela::roster {

// Whether the text, punctuation aside, is an 11-digit CPF whose two check digits follow the mod-11
// rule. Numbers of one repeated digit pass that rule but are not issued, so they are refused too.
bool cpfValid(const QString& text);

} // namespace corvela::roster
