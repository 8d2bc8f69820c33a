#pragma once

// The demo works in the connected installation as the program has it after "conectar".
#include "core/context/InstallationContext.h"

#include <functional>

namespace corvela::demo {

// Progress of a long step: `done` of `total` items.
using StepProgress = std::function<void(int done, int total)>;

} // namespace corvela::demo
