#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela {
class InstallationContext;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::batch {

// The copy of a whole batch kept beside the program: clientCode + "_" + table + ".lot".
QString lotFileName(const QString& clientCode, const QString& table);

// Every row and column of the batch table, written as a table file.
Status salvaLote(data::DataModule& module, const QString& table, const QString& path);

// Replaces the batch's rows with those of a table file. Columns go by name, in any case: a file
// field that is not a column of the batch is left out, so a copy of an older or newer layout still
// loads. It all happens in one transaction; on a failure the batch keeps the rows it had.
Status leiaLote(const InstallationContext& installation, const QString& table, const QString& path);

} // namespace corvela::batch
