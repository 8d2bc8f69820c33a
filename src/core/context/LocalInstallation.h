#pragma once

#include <QString>

namespace corvela {

class Notifier;
class Settings;

// What the program has before "conectar": its configuration, the way it talks to the operator and
// the folder it is installed in. The start sequence needs no more than this; the client, the data
// module and the keys come with "conectar" (see InstallationContext).
struct LocalInstallation
{
    Settings& settings;
    Notifier& notifier;
    QString rootFolder; // ends in "/"
};

} // namespace corvela
