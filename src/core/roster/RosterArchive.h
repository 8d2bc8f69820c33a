#pragma once

#include "core/common/Result.h"

#include <QDate>
#include <QString>

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::roster {

class RosterView;

// Whole-roster snapshots of the open roster: backup of the shown rows, restore, and deleting
// everything with an optional safety copy. Nothing is deleted unless every question is answered
// yes and every safety copy asked for was written.
class RosterArchive
{
public:
    // backupRoot is the client's backup folder, clientFolder the client's folder; both end with a
    // separator.
    RosterArchive(const InstallationContext& installation, RosterView& view, QString backupRoot,
                  QString clientFolder);

    // The backup folder's "cadastro/", created when missing.
    Result<QString> folder();
    static QString proposedName(const QString& table, const QDate& day);

    // "backup": the rows the screen shows.
    Status backup(const QString& path);
    // "recupera": after both questions, replaces every row of the roster with the file's, copied
    // by column name, all or nothing. False when the operator declined.
    Result<bool> restore(const QString& path);
    // "apaga": three questions, the last offering a copy of the whole table in the client folder.
    Result<bool> apagaTudo();
    // The second delete: two questions, no copy.
    Result<bool> apagaSemBackup();

private:
    Status saveWholeTable(const QString& path);
    Status deleteAll();
    QString refuse(const QString& message);

    data::DataModule& m_module;
    Notifier& m_notifier;
    RosterView& m_view;
    QString m_backupRoot;
    QString m_clientFolder;
};

} // namespace corvela::roster
