#include "core/data/ConnectProbe.h"

#include "core/data/DriverSetup.h"

#include <QSqlDatabase>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace corvela::data {

namespace {

enum class ProbeStatus
{
    Espera,
    Ok
};

// Everything the worker touches; shared so that neither side depends on the other's lifetime.
struct Probe
{
    RoleSettings role;
    ConnectionParams params;
    std::atomic<ProbeStatus> status{ProbeStatus::Espera};
};

QString probeConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("sonda_%1").arg(counter.fetch_add(1));
}

// Qt allows a connection only in the thread that created it, so the worker makes, opens and
// removes its own one and tells the result through the status alone.
void runProbe(const std::shared_ptr<Probe>& probe)
{
    const QString name = probeConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName(probe->role.provider), name);
        configure(db, probe->role, probe->params);
        if (db.open())
            probe->status = ProbeStatus::Ok;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

ProbeOutcome probeServer(const RoleSettings& role, const ConnectionParams& params,
                         std::chrono::milliseconds interval,
                         const std::function<void(const QString&)>& report)
{
    auto probe = std::make_shared<Probe>();
    probe->role = role;
    probe->params = params;
    std::thread(runProbe, probe).detach();

    ProbeOutcome outcome;
    for (outcome.attempts = 1; outcome.attempts <= kProbePolls; ++outcome.attempts) {
        report(QStringLiteral("espera ") + QString::number(outcome.attempts));
        if (probe->status != ProbeStatus::Espera)
            break;
        std::this_thread::sleep_for(interval);
    }
    outcome.attempts = std::min(outcome.attempts, kProbePolls);
    outcome.reached = probe->status == ProbeStatus::Ok;
    return outcome;
}

} // namespace corvela::data
