#pragma once

#include "core/common/Result.h"
#include "core/roster/verify/CheckReport.h"

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// The roster checks. They only read; a failed query is a failure and the box stays as it was.
// `countLabel` is the roster screen's "shown / total" text, quoted in the problem lines.
Result<CheckReport> verificaCpf(data::DataModule& module, const QString& table, const QString& countLabel);
Result<CheckReport> verificaNgi(data::DataModule& module, const QString& table, const QString& countLabel);
Result<CheckReport> verificaNaTamanho(data::DataModule& module, const QString& table, int digitCount);
// The repeated numbers, six to a line.
Result<CheckReport> verificaNaRepetido(data::DataModule& module, const QString& table);
// One "ngi=" line per repeated `ngi`.
Result<CheckReport> verificaNgiRepetido(data::DataModule& module, const QString& table);
// CPFs present but failing the check digits, one line per student.
Result<CheckReport> verificaCpfDigitos(data::DataModule& module, const QString& table);

} // namespace corvela::roster
