/*
 * Resolves which roster the screens open. The input is either a name the operator picked or the
 * "ini" request for the last one used. The name is checked against the available rosters, falls
 * back to the default roster, and is then turned into its table. The last roster used is kept
 * under the general settings key ultimocad.
 */
#include "core/roster/RosterChoice.h"

#include "core/config/Settings.h"
#include "core/notify/Notifier.h"
#include "core/roster/RosterSchema.h"

namespace corvela::roster {

namespace {

const QString lastRosterKey = QStringLiteral("ultimocad");

} // namespace

RosterChoice escolheCadastros(const QString& name, Settings& settings, Notifier& notifier,
                              bool enrolmentAvailable, bool remember)
{
    RosterChoice choice;
    choice.names = rosterNames(enrolmentAvailable);
    // An "ini" request never writes the setting, whatever remember says, and an unknown stored
    // name falls back to the default without a notice.
    if (name == u"ini") {
        choice.name = settings.text(Settings::general(), lastRosterKey);
        if (!choice.names.contains(choice.name))
            choice.name = DefaultRoster;
    } else {
        choice.name = name;
        // An unknown pick is reported and replaced by the default; with remember set, the default
        // is stored rather than the bad name.
        if (!choice.names.contains(choice.name)) {
            notifier.aviso({Notice::Error, QStringLiteral("cadastro não válido... "), Notice::Glance});
            choice.name = DefaultRoster;
        }
        if (remember)
            settings.setText(Settings::general(), lastRosterKey, choice.name);
    }
    choice.table = rosterTable(choice.name);
    return choice;
}

RosterChoice rosterOfScreen(const QString& projectRosterTable, Settings& settings, Notifier& notifier,
                            bool enrolmentAvailable)
{
    // Both paths pass remember as false, so showing the screen never changes the remembered
    // roster.
    if (projectRosterTable.isEmpty())
        return escolheCadastros(QStringLiteral("ini"), settings, notifier, enrolmentAvailable, false);
    const QString name = rosterNameOf(projectRosterTable);
    notifier.aviso({Notice::Progress, QStringLiteral("cadastro associado ") + name, Notice::Glance});
    return escolheCadastros(name, settings, notifier, enrolmentAvailable, false);
}

bool hasPhotos(const QString& table)
{
    // A substring test: any table whose name contains the enrolment roster's name counts.
    return table.contains(EnrolmentRoster);
}

} // namespace corvela::roster
