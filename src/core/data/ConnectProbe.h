#pragma once

#include "core/data/ConnectionParams.h"
#include "core/data/ConnectionSettings.h"

#include <QString>

#include <chrono>
#include <functional>

namespace corvela::data {

struct ProbeOutcome
{
    bool reached = false;
    int attempts = 0; // polls made, 1..kProbePolls
};

inline constexpr int kProbePolls = 50;

// Waits for a server without freezing the program: a worker thread tries a throwaway connection
// while this thread reports "espera N" on each poll, giving up after kProbePolls waits of
// `interval`. The report is where a window keeps itself responsive while it waits. A worker still blocked in
// the driver after that is left to end on its own; it holds only its own copies, so it can outlive the caller
// and the caller's objects.
ProbeOutcome probeServer(const RoleSettings& role, const ConnectionParams& params,
                         std::chrono::milliseconds interval,
                         const std::function<void(const QString&)>& report);

} // namespace corvela::data
