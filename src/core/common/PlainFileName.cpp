/*
 * Accepts only 1 to 100 ASCII letters, digits, "_", "-" and dots, with no leading dot and no "..":
 * "a.b" passes, while ".a", "a..b" and "a/b" fail.
 */
#include "core/common/PlainFileName.h"

namespace corvela {

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.size() > 100 || name.startsWith(u'.') || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || c == u'.';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace corvela
