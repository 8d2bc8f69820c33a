#include "startup/ClientCodeEntry.h"

#include "notify/NoticeColours.h"
#include "notify/Notifier.h"

namespace corvela {

ClientCodeEntry::Outcome ClientCodeEntry::submit(const QString& code, Notifier& notifier)
{
    ++m_attempts;
    if (m_attempts > 3) {
        notifier.aviso(QStringLiteral("Solicite código válido..."), notice::red, 3000);
        return Outcome::Exhausted;
    }
    if (!isComplete(code.trimmed())) {
        notifier.aviso(QStringLiteral("código erro..."), notice::red, 3000);
        return Outcome::Refused;
    }
    return Outcome::Accepted;
}

QString ClientCodeEntry::usableStoredCode(const QString& stored)
{
    const QString code = stored.trimmed();
    return code.size() < 4 ? QString() : code;
}

} // namespace corvela
