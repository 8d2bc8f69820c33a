#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"
#include "core/subjects/SubjectForm.h"
#include "core/subjects/SubjectRow.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class QSqlQuery;

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::subjects {

// The subjects and sectors of the data database, shared by all its projects: opening (and creating
// on first use), listing, the next order keys, "Grava" and removal. Codes and names reach SQL only
// as bound values. Refusals and database errors are shown in red and returned as the failure.
class SubjectCatalogue
{
public:
    enum class Listing
    {
        Subjects, // "materia"
        Sectors,  // "setor": every sector but the general one
        Full,     // "full": every row
    };
    // The pause before creating the table; tests pass one that returns at once.
    using Wait = std::function<void(int ms)>;

    explicit SubjectCatalogue(const InstallationContext& installation, Wait wait = {});

    // Creates the table with its two general rows when missing, then lists `which`.
    // Any failure is shown as "não abre cadastro.".
    Result<QList<SubjectRow>> abreMateria(Listing which);
    Result<QList<SubjectRow>> sectorsOf(const QString& codM);
    // Every row, opened like abreMateria, as a memory table for the rule reconstruction.
    Result<MemTable> fullTable();

    Result<QString> nextSubjectKey();
    Result<QString> nextSectorKey(const QString& codM);

    // Checks the form and writes it; gives the row written (the subject row for a subject).
    Result<SubjectRow> grava(const SubjectForm& form);
    // A subject goes with all its sectors.
    Status removeSubject(const QString& codM);
    Status removeSector(const QString& codS);

private:
    Status ensureTable();
    Result<QSqlQuery> opened(Listing which);
    Result<std::optional<SubjectRow>> firstRow(const QString& where, const QVariantList& bindings);
    Result<int> number(const QString& sql, const QVariantList& bindings);
    Result<SubjectRow> editableRow(int id, const QString& kind);
    Result<SubjectRow> editableSubject(const QString& codM);
    Result<int> insert(const SubjectRow& row);
    Status update(const SubjectRow& row);
    Status paintSubject(const QString& codM, int cor);
    Result<SubjectRow> gravaSubject(const SubjectForm& form, const QString& code);
    // Refused (and shown) when code + "_" is already some sector's code.
    Status sectorCodeFree(const QString& code);
    Result<SubjectRow> gravaSector(const SubjectForm& form, const QString& code);
    QString refuse(const QString& message);

    data::DataModule& m_module;
    Notifier& m_notifier;
    Wait m_wait;
};

} // namespace corvela::subjects
