/*
 * Counts the code submissions made since open: the fourth and later calls return Exhausted, and
 * otherwise a trimmed code of exactly five characters is Accepted and anything else Refused, each
 * failure shown through the notifier.
 */
#include "core/startup/ClientCodeEntry.h"

#include "core/notify/Notifier.h"

namespace corvela {

ClientCodeEntry::Outcome ClientCodeEntry::submit(const QString& code, Notifier& notifier)
{
    ++m_attempts;
    // The attempt is counted before any check, so even a valid fourth code is refused.
    if (m_attempts > 3) {
        notifier.aviso({Notice::Error, QStringLiteral("Solicite código válido..."), Notice::ShortRead});
        return Outcome::Exhausted;
    }
    if (!isComplete(code.trimmed())) {
        notifier.aviso({Notice::Error, QStringLiteral("código erro..."), Notice::ShortRead});
        return Outcome::Refused;
    }
    return Outcome::Accepted;
}

QString ClientCodeEntry::usableStoredCode(const QString& stored)
{
    const QString code = stored.trimmed();
    // " ab " trims to "ab", which is too short and yields an empty string.
    return code.size() < 4 ? QString() : code;
}

} // namespace corvela
