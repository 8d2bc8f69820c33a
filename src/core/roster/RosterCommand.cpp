#include "roster/RosterCommand.h"

#include "context/InstallationContext.h"
#include "data/DataModule.h"
#include "notify/Notifier.h"
#include "roster/RosterView.h"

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
