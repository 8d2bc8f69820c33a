/*
 * Loads a project set-up document into the client's data database in a fixed order. The document
 * is read and checked, a name already in the catalogue is refused, the roster is opened to check
 * it, missing subjects are added, and then writeProject makes the catalogue row, batch table,
 * sheets, rule, students and cards. Only writeProject's work shares the transaction. The subjects
 * and the batch table lie outside it, so on failure takeBack removes them using the reference name
 * that writeProject reported. Each stage announces itself through an optional progress callback.
 */
#include "core/exchange/ProjectJson.h"

#include "core/batch/BatchLayout.h"
#include "core/batch/BatchSchema.h"
#include "core/config/Folders.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/exchange/DocumentSubjects.h"
#include "core/exchange/DocumentTables.h"
#include "core/exchange/ProjectDocument.h"
#include "core/project/Catalogue.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetCatalogue.h"
#include "core/project/SheetSet.h"
#include "core/roster/RosterOpening.h"
#include "core/roster/RosterSchema.h"
#include "core/rules/RulePoints.h"
#include "core/rules/RuleStore.h"
#include "core/subjects/SubjectCatalogue.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace corvela::exchange {

namespace {

using Progress = std::function<void(const QString&)>;

void tell(const Progress& progress, const QString& step)
{
    // An empty callback is allowed: the steps are then simply not reported.
    if (progress)
        progress(step);
}

Status refuseExisting(project::Catalogue& catalogue, const QString& name)
{
    // A failed lookup is passed on as the failure, and a found row is a refusal naming the
    // existing project and its reference; only finding no row lets the load go on.
    auto same = catalogue.findName(name);
    if (!same)
        return Status::failure(same.error());
    if (same.value())
        return Status::failure(QStringLiteral("name: o projeto ") + same.value()->proj +
                               QStringLiteral(" já existe (") + same.value()->projr + u')');
    return Status::success();
}

batch::BatchLayout layoutOf(const ProjectDocument& doc, const QString& projr, const QString& clientCode)
{
    batch::BatchLayout layout;
    layout.projectName = doc.form.name;
    layout.reference = projr;
    layout.clientCode = clientCode;
    layout.essay = doc.form.essay;
    // Sheets are numbered from 1, and each takes as many questions as its key has characters: keys
    // "ABCDE" and "ABC" give sheets {1, 5} and {2, 3}.
    for (int sheet = 1; sheet <= doc.sheets.size(); ++sheet)
        layout.sheets.append({sheet, doc.questionCount(sheet)});
    return layout;
}

struct Target
{
    const InstallationContext& installation;
    data::DataModule& module;
    QString clientCode;
    QString rosterTable;
};

// The sheets go through the sheet definition as the key and booklet editors save them.
bool writeSheets(const Target& to, const ProjectDocument& doc, const QString& projr)
{
    project::SheetSet sheets(to.installation);
    // Opening the sheet set for this name and reference can fail, which ends the write before any
    // key is set.
    if (!sheets.abreFolhas(doc.form.name, projr))
        return false;
    for (int sheet = 1; sheet <= doc.sheets.size(); ++sheet)
        sheets.setKey(sheet, doc.sheets.at(sheet - 1).key);
    if (!doc.booklets)
        return sheets.gravaFolhas();
    for (int sheet = 1; sheet <= doc.sheets.size(); ++sheet) {
        sheets.setaFolha(sheet);
        sheets.booklet() = doc.sheets.at(sheet - 1).booklet;
        if (!sheets.gravaCadernos())
            return false;
    }
    return true;
}

// Runs inside the load's transaction, after the catalogue row.
Status writeContents(const Target& to, const ProjectDocument& doc, const batch::BatchLayout& layout,
                     const Progress& progress)
{
    const QString& projr = layout.reference;
    tell(progress, QStringLiteral("gravando folhas"));
    // The booklet switch is written only when booklets are on, and before the sheets.
    if (doc.booklets)
        if (const Status on = project::writeBookletSwitch(to.module, projr, true); !on)
            return on;
    if (!writeSheets(to, doc, projr))
        return Status::failure(QStringLiteral("não gravou folhas de ") + projr);
    tell(progress, QStringLiteral("gravando regra"));
    rules::RuleStore store(to.installation);
    // The points are computed from the same rule sheet and stored with it in one call.
    if (const Status rule = store.gravaRegraEPontos(projr, doc.rules, rules::calculaPontos(doc.rules)); !rule)
        return rule;
    tell(progress, QStringLiteral("gravando cadastro"));
    if (const Status roster = writeStudents(to.module, to.rosterTable, to.clientCode, doc.students); !roster)
        return roster;
    tell(progress, QStringLiteral("gravando cartões"));
    // Cards come last and get the same layout the batch table was made from.
    return writeCards(to.module, layout, doc);
}

// Table creation commits whatever its connection holds open, and the load's catalogue row must
// stay uncommitted until the end: the batch table is made on a connection of its own. A table of
// this name can only be left over from a load that died, since the reference name is new.
Status createBatchTable(const batch::BatchLayout& layout)
{
    // Forming the table name from the reference can fail, and it does so before any connection is
    // opened.
    auto table = batch::batchTable(layout.reference);
    if (!table)
        return Status::failure(table.error());
    const QString name = QStringLiteral("project_load_tables");
    Status created = Status::success();
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(data::connectionName(data::Role::Data), name);
        QSqlQuery query(db);
        if (!db.open())
            created = Status::failure(db.lastError().text());
        else if (!query.exec(QStringLiteral("drop table if exists ") + table.value()) ||
                 !query.exec(batch::createStatement(table.value(), layout)))
            created = Status::failure(query.lastError().text());
    }
    // The inner block ends first so that no database or query object still uses the connection
    // when it is removed.
    QSqlDatabase::removeDatabase(name);
    return created;
}

// The catalogue row and everything of the project stand or fall together: other stations see the
// project only once it is whole, and a load that dies leaves no row behind. `projr` receives the
// reference name as soon as there is one, for the take-back of a failure.
Status writeProject(const Target& to, project::Catalogue& catalogue, const ProjectDocument& doc,
                    QString* projr, const Progress& progress)
{
    // The transaction starts before the catalogue insert so the row belongs to it; every early
    // return below leaves it uncommitted.
    data::DataTransaction transaction;
    if (!transaction.started())
        return Status::failure(QStringLiteral("não inicia transação"));
    auto row = catalogue.insere(doc.form);
    if (!row)
        return Status::failure(row.error());
    *projr = row.value().projr;
    const batch::BatchLayout layout = layoutOf(doc, *projr, to.clientCode);
    if (Status created = createBatchTable(layout); !created)
        return created;
    if (Status written = writeContents(to, doc, layout, progress); !written)
        return written;
    // A failed commit is reported with the reference, after the batch table and contents were
    // already written.
    if (!transaction.commit())
        return Status::failure(QStringLiteral("não gravou ") + *projr);
    return Status::success();
}

// What the transaction cannot take back: the batch table and the subjects added before it.
void takeBack(data::DataModule& module, subjects::SubjectCatalogue& subjects, const AddedSubjects& added,
              const QString& projr)
{
    // An empty reference means the catalogue insert never succeeded, so there is no table to drop.
    // The drop's result is ignored, and the added subjects are removed either way.
    if (!projr.isEmpty())
        (void)module.exec(data::Role::Data, QStringLiteral("drop table if exists ") +
                                                project::projectTable(projr, QStringLiteral("lote")));
    removeAddedSubjects(subjects, added);
}

} // namespace

Result<ProjectLoadResult> loadProject(const InstallationContext& installation, const QJsonObject& document,
                                      const Progress& progress)
{
    data::DataModule& module = installation.module();
    const QString& clientCode = installation.clientCode();
    using Answer = Result<ProjectLoadResult>;
    // A failure here carries the reader's message naming the field at fault.
    auto read = readProjectDocument(document, QDate::currentDate().year());
    if (!read)
        return Answer::failure(read.error());
    const ProjectDocument& doc = read.value();

    project::Catalogue catalogue(installation, folders::client(clientCode));
    // The name check and the roster opening both happen before anything is written, so a refusal
    // at either needs no take-back.
    if (const Status free = refuseExisting(catalogue, doc.form.name); !free)
        return Answer::failure(free.error());

    // The roster table name comes from the form's roster field with surrounding blanks removed.
    const Target to{installation, module, clientCode, roster::rosterTable(doc.form.roster.trimmed())};
    tell(progress, QStringLiteral("abrindo cadastro ") + to.rosterTable);
    roster::RosterOpener rosters(installation);
    if (auto opened = rosters.abreCadastro(to.rosterTable, roster::OpenMode::Verifica); !opened)
        return Answer::failure(opened.error());

    tell(progress, QStringLiteral("conferindo matérias"));
    subjects::SubjectCatalogue subjects(installation);
    // Subjects are added outside the transaction; the returned record of what was added is what
    // takeBack removes.
    auto added = addMissingSubjects(subjects, doc.subjects);
    if (!added)
        return Answer::failure(added.error());

    tell(progress, QStringLiteral("criando projeto ") + doc.form.name);
    QString projr;
    if (const Status written = writeProject(to, catalogue, doc, &projr, progress); !written) {
        takeBack(module, subjects, added.value(), projr);
        return Answer::failure(written.error());
    }
    // The counts are those of the document, not counted back from the database.
    return ProjectLoadResult{projr, int(doc.cards.size()), int(doc.students.size())};
}

} // namespace corvela::exchange
