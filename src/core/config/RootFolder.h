#pragma once

#include <QString>

namespace corvela {

// The installation's root folder, with a trailing separator: CORVELA_ROOT when set, otherwise
// "$HOME/( Tarnu Sistemas )/Corvela/".
QString rootFolder();

} // namespace corvela
