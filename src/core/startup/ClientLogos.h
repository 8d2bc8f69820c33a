#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

namespace corvela::data {
class DataModule;
}

namespace corvela {

// The client's two logos: the page logo shown on the screens and the report logo used by reports.
// Each is cached in the root folder under its stamp, so a logo is fetched again only when a newer
// one was uploaded.
struct ClientLogos
{
    QByteArray page;
    QByteArray report;
    QString pageFile;
    QString reportFile;

    // Clients without a row of their own use the row "ini".
    static Result<ClientLogos> load(data::DataModule& module, const QString& clientCode,
                                    const QString& rootFolder);
};

} // namespace corvela
