#pragma once

#include "core/context/InstallationContext.h"

#include <QByteArray>
#include <QString>

namespace corvela::test {

// What a test's installation has beyond its data module and notifier; what a test leaves out is
// empty, and no settings means a configuration file of the test process's own, written nowhere else.
struct ContextParts
{
    Settings* settings = nullptr;
    QString clientCode = {};
    QByteArray projectKey = {};
    QByteArray reportKey = {};
    QString rootFolder = {};
};

// The installation the services under test work in, built as the program builds it after "conectar".
InstallationContext installationContext(data::DataModule& module, Notifier& notifier,
                                        const ContextParts& parts = {});

} // namespace corvela::test
