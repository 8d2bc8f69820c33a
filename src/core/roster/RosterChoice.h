#pragma once

#include <QString>
#include <QStringList>

namespace corvela {
class Notifier;
class Settings;
} // namespace corvela

namespace corvela::roster {

struct RosterChoice
{
    QStringList names; // what the roster combos offer
    QString name;
    QString table;
};

// "ini" offers the rosters and takes the last one used; any other text is a roster the operator
// picked. A name outside the list falls back to the default roster (said only for a pick, since
// the remembered one is the program's own). `remember` is set when the pick came from the
// roster screen's own combo, which is what the next start comes back to.
RosterChoice escolheCadastros(const QString& name, Settings& settings, Notifier& notifier,
                              bool enrolmentAvailable, bool remember);

// Showing the roster screen: the open project's roster (its name without "cad_"), said as
// associated, or without a project the last one used.
RosterChoice rosterOfScreen(const QString& projectRosterTable, Settings& settings, Notifier& notifier,
                            bool enrolmentAvailable);

// The enrolment roster is the only one with photos.
bool hasPhotos(const QString& table);

} // namespace corvela::roster
