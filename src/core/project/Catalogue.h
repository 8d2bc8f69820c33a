#pragma once

#include "core/common/Result.h"
#include "core/notify/Notice.h"
#include "core/project/CatalogueFilter.h"
#include "core/project/CatalogueRow.h"
#include "core/project/ProjectContext.h"
#include "core/project/ProjectForm.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvela {
class InstallationContext;
class Notifier;
class Settings;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::project {

// The client's project catalogue in the data database: listing and filtering, marks and
// activation, the editor's saves, opening, duplication, deletion with its safety copies, backups
// and the maintenance fills. Typed text reaches SQL only as bound values; names built into SQL
// pass the project naming rules first.
class Catalogue
{
public:
    // clientFolder ends with a separator; projects' folders and safety copies go under it.
    Catalogue(const InstallationContext& installation, QString clientFolder);

    // Showing the catalogue screen: runs the filter and says so when the open project is not in
    // the list. The screen fills its group choosers from grupos() afterwards.
    Result<QList<CatalogueRow>> mostra(const CatalogueFilter& filter, const QString& openProjr);
    // Runs the filter and remembers it as the current one (the refresh button re-runs it).
    Result<QList<CatalogueRow>> filtra(const CatalogueFilter& filter);
    Result<QList<CatalogueRow>> procura(const QString& text, const CatalogueFilter& filter);
    Result<QList<CatalogueRow>> refresh();
    // The distinct non-blank groups, for the group choosers.
    Result<QStringList> grupos();
    Result<std::optional<CatalogueRow>> find(const QString& projr);
    // The project whose name equals `name` whatever the case ("Simul9A" and "simul9a" are one name).
    Result<std::optional<CatalogueRow>> findName(const QString& name);

    // Space: "x" <-> empty. F1: active <-> inactive.
    Status toggleMark(int id);
    Status toggleActive(int id);
    // F2 / F3: every marked row of the current filter (all marked rows when it has no clause).
    Status setMarkedActive(bool active);
    // F5 marks every row of the current filter; F6 unmarks the whole catalogue.
    Status markAll();
    Status unmarkAll();
    // Ctrl+A: after "colocar data?", the row's year from its last save. False when declined.
    Result<bool> colocaData(int id);
    // Sets every empty year from the row's last save; reports the running count.
    Result<int> fillYears(const std::function<void(int)>& progress = {});
    // `qta` of every project whose batch table exists := its number of cards.
    Result<int> countCards();

    // "Grava" of the editor. A refused form is shown (an error, a short read) and returned as the failure; so
    // is a name the catalogue already has in any case.
    Result<CatalogueRow> novo(const ProjectForm& form);
    // The same row written inside the caller's open transaction of the data connection, so that
    // it becomes visible only with what the caller writes after it.
    Result<CatalogueRow> insere(const ProjectForm& form);
    // Returns the roster table the project now uses.
    Result<QString> edita(const QString& projr, const ProjectForm& form);

    // Opens the project and remembers it as the last one of the client.
    Result<ProjectContext> abre(const QString& projr);
    // The last-project button: a project no longer in the catalogue is forgotten.
    Result<ProjectContext> abreUltimo();
    // The folder of a project's files (its correction results among them), with a trailing separator.
    QString projectFolder(const QString& projr) const;

    enum class Closing
    {
        Close,     // the open project stays open
        KeepOpen,  // the operator will activate another project: the screen re-runs its filter
        NoProject, // the open project is to be forgotten
    };
    // Closing the catalogue screen re-reads the open project, which may have been deactivated.
    Result<Closing> fecha(const QString& openProjr, const QString& openName);

    // "duplicar": the new row, or nothing when the operator declined.
    Result<std::optional<CatalogueRow>> duplica(const CatalogueRow& current);
    // "apaga": false when the operator declined.
    Result<bool> apaga(const CatalogueRow& current);
    // "backup": the file written.
    Result<QString> backup();

private:
    Result<QList<CatalogueRow>> run(const CatalogueQuery& query);
    Result<QString> reference(const QString& projr) const;
    Status ensureDeletedTable();
    // The grid's row by its id and its reference name, so a stale grid cannot move another row.
    Result<int> moveToDeleted(int id, const QString& projr);
    QString deletedFolder(const QString& projr) const;
    // Writes the batch's safety copy into the folder; false when a batch exists and its copy failed.
    bool backupBatch(const QString& projr, const QString& folder);
    // Shows a refusal or an error as an error notice and gives its text back for the failure value.
    QString refuse(const QString& message, Notice::Span span);

    data::DataModule& m_module;
    Notifier& m_notifier;
    Settings& m_settings;
    QString m_clientCode;
    QString m_clientFolder;
    CatalogueQuery m_current;
};

} // namespace corvela::project
