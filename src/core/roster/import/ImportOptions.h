#pragma once

#include "core/common/Result.h"
#include "core/roster/import/ImportKey.h"

#include <QHash>
#include <QString>

namespace corvela {
class Settings;
}

namespace corvela::roster {

// The operator's import switches, kept in the configuration's "config" section.
struct ImportOptions
{
    ImportKey key = ImportKey::Na;
    bool checkDigits = true; // "verifica nº digitos": pad and check `na`
    bool takeNgi = false;    // "atualiza NGI": take `ngi` from the sheet
    bool cpfToNgi = true;    // "usar CPF -> NGI": an 11-digit CPF becomes the `ngi`
    bool checkCpf = true;    // "confere CPF"
    bool checkName = true;   // "confere NOME"
    // Rows read past the header; the rest of a longer sheet is left out.
    int rowLimit = 5000;
    // The sheet's columns the operator chose for roster columns (see mapColumns); they belong to
    // one sheet, so they are not kept in the configuration.
    QHash<QString, int> chosenColumns;
};

ImportOptions importOptions(const Settings& settings);
void saveImportOptions(Settings& settings, const ImportOptions& options);

// Key "ngi" cannot be combined with switches that rewrite `ngi`: the key would change under the
// rows it is meant to find.
Status checkImportOptions(const ImportOptions& options);

} // namespace corvela::roster
