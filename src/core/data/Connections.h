#pragma once

#include "core/common/Result.h"
#include "core/data/BlockCipher.h"
#include "core/data/ConnectionParams.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/Role.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <array>
#include <chrono>
#include <functional>

namespace corvela {
class Notifier;
}

namespace corvela::data {

// Owns the six named connections: their enciphered parameter blocks, opening them without
// freezing the program, and running statements with recovery from a lost link. Lives in the
// thread that uses the connections (Qt ties a connection to the thread that made it).
class Connections
{
public:
    using StatusReporter = std::function<void(const QString&)>;

    Connections(ConnectionSettings settings, Notifier& notifier);
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    const ConnectionSettings& settings() const { return m_settings; }
    const BlockCipher& cipher() const { return m_cipher; }
    Notifier& notifier() const { return m_notifier; }

    // Where the waiting and timing texts go (a label on the main window).
    void setStatusReporter(StatusReporter reporter)
    {
        m_report = reporter ? std::move(reporter) : [](const QString&) {};
    }
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }

    // The enciphered block (lines 1-4) a role connects with. A different block closes the role,
    // so nothing stays open on parameters that were replaced.
    void setBlock(Role role, const QString& enciphered);
    bool hasBlock(Role role) const { return !m_blocks[roleIndex(role)].isEmpty(); }
    // Puts another password into the held block, so the role connects with it from now on.
    Status replacePassword(Role role, const QString& password);

    // Opens a role: at once when it is open already, otherwise after a probe has found the
    // server (up to kProbePolls polls); reports "espera N" while waiting and the time taken.
    bool conecta(Role role);
    bool isOpen(Role role) const;
    void close(Role role);

    // Runs a statement on a role with positional ('?') bindings. A lost link is told to the
    // operator, the role reconnected, and a read sent once more; a write is never sent twice.
    Result<QSqlQuery> exec(Role role, const QString& sql, const QVariantList& bindings = {});

private:
    Result<ConnectionParams> params(Role role) const;
    // The role's named connection with the right driver and parameters, closed.
    QSqlDatabase prepare(Role role, const ConnectionParams& params);
    bool openPrepared(Role role, QSqlDatabase& db);
    // Opens the role's named connection directly, without a probe.
    bool open(Role role);
    Result<QSqlQuery> run(Role role, const QString& sql, const QVariantList& bindings, bool& lostLink);
    void recover(Role role);

    ConnectionSettings m_settings;
    BlockCipher m_cipher;
    Notifier& m_notifier;
    StatusReporter m_report = [](const QString&) {};
    std::chrono::milliseconds m_pollInterval{300};
    std::array<QString, allRoles.size()> m_blocks;
    // Roles whose link was lost: their next use reopens them.
    std::array<bool, allRoles.size()> m_lost{};
};

} // namespace corvela::data
