#include "core/data/SqlNames.h"

#include <algorithm>

namespace corvela::data {

Result<QString> tableName(const QString& name)
{
    // ASCII only: an accented letter would pass QChar::isLetter and mean different bytes to each
    // server's collation.
    const bool valid =
        !name.isEmpty() && name.size() <= 64 && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                   c == u'_';
        });
    if (!valid)
        return Result<QString>::failure(QStringLiteral("nome de tabela inválido: ") + name.left(80));
    return name;
}

} // namespace corvela::data
