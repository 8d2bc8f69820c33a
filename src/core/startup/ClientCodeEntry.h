#pragma once

#include <QString>

namespace corvela {

class Notifier;

// The client-code panel: a code of exactly five characters is accepted; three wrong attempts are
// allowed each time the panel opens, and the fourth is refused whatever it holds.
class ClientCodeEntry
{
public:
    enum class Outcome
    {
        Accepted,
        Refused,
        Exhausted
    };

    void open() { m_attempts = 0; }
    Outcome submit(const QString& code, Notifier& notifier);

    // A stored code shorter than four characters counts as no code at all.
    static QString usableStoredCode(const QString& stored);
    static bool isComplete(const QString& code) { return code.size() == 5; }

private:
    int m_attempts = 0;
};

} // namespace corvela
