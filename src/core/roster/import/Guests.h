#pragma once

#include "core/common/Result.h"
#include "core/roster/import/RosterTarget.h"

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// The count typed for generic guests: a whole number from 1 to 1000.
Result<int> guestCount(const QString& text);
// "Adicionar n cadastro ?" or "Adicionar n cadastros ?".
QString guestQuestion(int count);
// The guest numbered `na` is called `na` written backwards + " Convidado".
QString guestName(const QString& na);

// Appends the guests from the next student number upwards, in one transaction; the count added.
Result<int> addGuests(data::DataModule& module, const RosterTarget& target, int count);

} // namespace corvela::roster
