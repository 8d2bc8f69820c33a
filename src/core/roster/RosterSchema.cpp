/*
 * Names the installation's rosters and their tables, and gives the SQL that creates a new roster
 * table along with the columns older tables may lack.
 */
#include "core/roster/RosterSchema.h"

namespace corvela::roster {

QStringList rosterNames(bool withEnrolment)
{
    QStringList names{DefaultRoster, QStringLiteral("cadastro2"), QStringLiteral("cadastro3")};
    // The enrolment roster is listed last, and only when asked for.
    if (withEnrolment)
        names.append(EnrolmentRoster);
    return names;
}

QString rosterTable(const QString& rosterName)
{
    return QStringLiteral("cad_") + rosterName;
}

QString rosterNameOf(const QString& table)
{
    // Drops as many leading characters as the "cad_" prefix has, without checking them:
    // "cad_cadastro2" gives "cadastro2".
    return table.mid(rosterTable(QString()).size());
}

QString rosterTemplate(const QString& table)
{
    return QStringLiteral("CREATE TABLE ") + table +
           QStringLiteral(
               " (a varchar(1), nome varchar(50), na varchar(10), numero varchar(15), ngi varchar(15), "
               "fr varchar(4), gr varchar(3), sl varchar(1), turma varchar(20), curso varchar(30), "
               "pasta varchar(30), obs varchar(30), m varchar(1), orpg int, KEY na (na))");
}

QList<MissingColumn> columnsAddedOnOpen()
{
    return {{QStringLiteral("ngi"), QStringLiteral("ngi varchar(15)")},
            {QStringLiteral("pasta"), QStringLiteral("pasta varchar(30)")},
            {QStringLiteral("cpf"), QStringLiteral("cpf varchar(15)")},
            {QStringLiteral("a"), QStringLiteral("a varchar(1)")}};
}

} // namespace corvela::roster
