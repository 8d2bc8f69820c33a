#pragma once

#include "core/common/Result.h"
#include "core/roster/import/RosterTarget.h"

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// The name tools of the roster, each over the whole table in one transaction (a stop or a failure
// changes nothing); each returns the number of rows changed.
// "Capitalize": every `nome` through converteMaiuscula.
Result<int> capitalizeNames(data::DataModule& module, const QString& table, const Progress& progress = {},
                            const StopRequested& stop = {});
// "Maiusculas": every `nome` in upper case.
Result<int> upperCaseNames(data::DataModule& module, const QString& table, const Progress& progress = {},
                           const StopRequested& stop = {});
// "DISTORCE": names through the letter substitution, `turma` := `gr` + `sl`, `numero` := `na`,
// `obs` := "aluno".
Result<int> anonymiseRoster(data::DataModule& module, const QString& table, const Progress& progress = {});

} // namespace corvela::roster
