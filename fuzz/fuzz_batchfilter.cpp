// The operator's batch filter is typed text: any text must parse or fail cleanly, and whatever
// parses must leave no value in the SQL text, only one placeholder per bound value.
#include "core/batch/filter/BatchFilter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList columns = {QStringLiteral("na"), QStringLiteral("fr"), QStringLiteral("Prova01_A")};
    const auto condition = corvela::batch::parseBatchFilter(text, columns);
    if (condition) {
        const QString& sql = condition.value().sql;
        if (sql.count(u'?') != condition.value().bindings.size() || sql.contains(u'\'') || sql.contains(u';'))
            __builtin_trap();
    }
    return 0;
}
