#include "roster/RosterCommand.h"

#include "data/DataModule.h"
#include "notify/Notifier.h"
#include "roster/RosterView.h"

#include <QSqlQuery>

namespace corvela::roster {

Status comandoCada(data::DataModule& module, Notifier& notifier, RosterView& view, const QString& statement)
{
    auto done = module.exec(data::Role::Data, statement);
    if (!done) {
        notifier.aviso({Notice::Error, QStringLiteral("comando cada erro"), Notice::Linger});
        return Status::failure(done.error());
    }
    return view.reload();
}

} // namespace corvela::roster
