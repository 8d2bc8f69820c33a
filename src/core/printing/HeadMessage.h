#pragma once

#include <QString>

namespace corvela {
class MemTable;
}

namespace corvela::printing {

// The head message of a sheet with every ":column" (a roster column in lower case, e.g. ":nome",
// ":na") replaced by the student's value; a placeholder naming no column stays as typed.
QString buildCV(const QString& message, const MemTable& students, int row);

} // namespace corvela::printing
