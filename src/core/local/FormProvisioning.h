#pragma once

#include "core/common/Result.h"
#include "core/config/KeyStore.h"

#include <QByteArrayView>
#include <QString>

namespace corvela::data {
class DataModule;
}
namespace corvela::templates {
class TemplateStore;
}

namespace corvela::local {

// Stores the forms every installation ships with: each answer-sheet form in `relatoriosON` (owner
// "geral", family "folha") with its reading template in `padrao`, and the hand-made layouts of
// family "extra". A form already stored as it is now is left alone, keeping its version stamp and
// so the layout caches of the clients; any other is saved, replacing the row of the same owner,
// family and name. `module` reaches the store's main database; `key` is the report-template key.
// A reading template that is written also loses the reader's copy of it in `cacheFolder` (the
// root folder of this machine), so the next reading fetches the new one.
// Returns how many layouts and reading templates were written.
Result<int> provisionForms(data::DataModule& module, templates::TemplateStore& store, QByteArrayView key,
                           const QString& cacheFolder = {});

// The same through the account the program itself uses on the main database. It opens the main
// role's connection of its own, so it is for provisioning, not for a process whose data module is
// connected.
Result<int> provisionFormsAs(const KeyStore& keys, const QString& server, const QString& database,
                             const QString& user, const QString& password, const QString& cacheFolder);

} // namespace corvela::local
