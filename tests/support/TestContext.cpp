#include "support/TestContext.h"

#include "core/config/Settings.h"

#include <QTemporaryDir>

namespace corvela::test {

namespace {

// Services that read no configuration still work in one; every test of the process shares it.
Settings& processSettings()
{
    static QTemporaryDir folder;
    static Settings settings(folder.filePath(QStringLiteral("Corvela.ini")));
    return settings;
}

} // namespace

InstallationContext installationContext(data::DataModule& module, Notifier& notifier,
                                        const ContextParts& parts)
{
    Settings& settings = parts.settings ? *parts.settings : processSettings();
    ClientInfo client;
    client.code = parts.clientCode;
    return InstallationContext({settings, notifier, parts.rootFolder}, module, std::move(client),
                               {parts.projectKey, parts.reportKey});
}

} // namespace corvela::test
