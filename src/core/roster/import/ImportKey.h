#pragma once

#include <QString>

namespace corvela::roster {

// The column that decides whether an imported row is a new student or an update.
enum class ImportKey
{
    Na,
    Ngi,
    Cpf
};

QString keyField(ImportKey key);
// The configured text ("na", "ngi", "cpf"); anything else is the default "na".
ImportKey keyFromText(const QString& text);
// The "chave" switch cycles na -> ngi -> cpf -> na.
ImportKey nextKey(ImportKey key);

} // namespace corvela::roster
