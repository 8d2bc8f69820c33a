/*
 * Runs a typed statement on the data connection and, on success, rereads the shown rows; a failed
 * statement shows a lingering "comando cada erro" notice and returns the server's error without a
 * reload.
 */
#include "core/roster/RosterCommand.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/notify/Notifier.h"
#include "core/roster/RosterView.h"

#include <QSqlQuery>

namespace corvela::roster {

Status comandoCada(const InstallationContext& installation, RosterView& view, const QString& statement)
{
    data::DataModule& module = installation.module();
    Notifier& notifier = installation.notifier();
    auto done = module.exec(data::Role::Data, statement);
    if (!done) {
        notifier.aviso({Notice::Error, QStringLiteral("comando cada erro"), Notice::Linger});
        return Status::failure(done.error());
    }
    return view.reload();
}

} // namespace corvela::roster
