#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace corvela {
class Notifier;
class Settings;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::demo {

// The connected installation the demo works in, as the program has it after "conectar".
struct DemoServices
{
    data::DataModule& module;
    Notifier& notifier;
    Settings& settings;
    QString clientCode;
    QByteArray projectKey; // the project-data blob key
    QByteArray reportKey;  // opens the stored forms and reading templates
    QString rootFolder;    // the program's folder, ending in "/"
};

// Progress of a long step: `done` of `total` items.
using StepProgress = std::function<void(int done, int total)>;

} // namespace corvela::demo
