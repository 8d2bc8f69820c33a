/*
 * Keeps the "materia" table of subjects (c "M") and their sectors (c "S") in the data database.
 * ensureTable creates the table on first use, with one general subject and one general sector.
 * Listings, lookups and edits then run parameterised queries through the module's data role.
 * Subjects are addressed by codm, sectors by cods, and the edit and remove paths refuse general
 * rows through isGeneral. Saving a new subject also inserts its first sector in the same
 * transaction, and every subject save repaints all rows of that codm with the subject's colour.
 */
#include "core/subjects/SubjectCatalogue.h"

#include "core/common/WinColour.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/TableFile.h"
#include "core/notify/Notifier.h"
#include "core/subjects/SubjectCodes.h"

#include <QSqlQuery>
#include <QThread>

namespace corvela::subjects {

namespace {

QString general()
{
    // GeneralCode is read as Latin-1 text.
    return QString::fromLatin1(GeneralCode);
}

QString createScript()
{
    // Column widths: c 1, setor 4, vs 5, codM 3, codS 4, nomecurto 15 and nome 40 characters; id
    // is filled by AUTO_INCREMENT.
    return QStringList{QStringLiteral("CREATE TABLE materia ("),
                       QStringLiteral("id int(11) NOT NULL AUTO_INCREMENT, PRIMARY KEY (id),"),
                       QStringLiteral("c   varchar(1),"),
                       QStringLiteral("setor  varchar(4),"),
                       QStringLiteral("vs     varchar(5),"),
                       QStringLiteral("codM   varchar(3),"),
                       QStringLiteral("codS   varchar(4),"),
                       QStringLiteral("nomecurto   varchar(15),"),
                       QStringLiteral("cor    int,       "),
                       QStringLiteral("nome    varchar(40)"),
                       QStringLiteral(");")}
        .join(u'\n');
}

SubjectRow generalRow(const QString& c, const QString& setor, const QString& codS)
{
    const QString name = QStringLiteral("Geral");
    // Id 0 leaves the real id to the insert; vs is "s" before the setor, so setor "0000" gives
    // "s0000"; both names are "Geral" and the colour is grey.
    return SubjectRow{0, c, setor, u's' + setor, general(), codS, name, win_colour::Grey, name};
}

QString listingSql(SubjectCatalogue::Listing which)
{
    // Subjects lists only rows with c "M", and Sectors lists rows with c "S" except those whose
    // codm is "GER"; Full, and any value outside the switch, falls through to the whole table.
    switch (which) {
    case SubjectCatalogue::Listing::Subjects:
        return QStringLiteral("select * from materia where c='M'  order by setor");
    case SubjectCatalogue::Listing::Sectors:
        return QStringLiteral("select * from materia where c='S' and codm<>'GER'  order by setor");
    case SubjectCatalogue::Listing::Full:
        break;
    }
    return QStringLiteral("select * from materia order by setor");
}

QString generalRefusal()
{
    return QStringLiteral("matéria GER não pode ser alterada");
}

template <typename T> Result<T> failed(const QString& message)
{
    return Result<T>::failure(message);
}

} // namespace

SubjectCatalogue::SubjectCatalogue(const InstallationContext& installation, Wait wait)
    : m_module(installation.module()), m_notifier(installation.notifier()), m_wait(std::move(wait))
{
    // Without a wait function the calling thread sleeps; a caller can pass its own to avoid the
    // real pause.
    if (!m_wait)
        m_wait = [](int ms) { QThread::msleep(ulong(ms)); };
}

QString SubjectCatalogue::refuse(const QString& message)
{
    m_notifier.aviso({Notice::Error, message, Notice::ShortRead});
    return message;
}

Status SubjectCatalogue::ensureTable()
{
    // An error from the existence check is passed up; only a confirmed missing table is created.
    auto exists = m_module.tableExists(data::Role::Data, QString::fromLatin1(SubjectTable));
    if (!exists)
        return Status::failure(exists.error());
    if (exists.value())
        return Status::success();
    // Waits 500 ms through m_wait before the CREATE.
    m_wait(500);
    auto created = m_module.exec(data::Role::Data, createScript());
    if (!created)
        return Status::failure(created.error());
    // The creation commits on its own; the general rows go in together, and when they cannot the
    // table is dropped again so that the next opening starts over instead of finding it empty.
    data::DataTransaction transaction;
    // General subject at setor "0000" with the SubjectRowSector code; the general sector at "0001"
    // with codS being the general code and "_". The sector is inserted only when the subject was,
    // and otherwise carries the subject's failure.
    Result<int> subject = insert(
        generalRow(QStringLiteral("M"), QStringLiteral("0000"), QString::fromLatin1(SubjectRowSector)));
    Result<int> sector =
        subject ? insert(generalRow(QStringLiteral("S"), QStringLiteral("0001"), general() + u'_')) : subject;
    if (sector && transaction.commit())
        return Status::success();
    // When both inserts succeeded but the commit did not, a fixed message is used; otherwise the
    // insert's own error. The DROP's result is not checked.
    const QString error = sector ? QStringLiteral("não grava matéria geral") : sector.error();
    (void)m_module.exec(data::Role::Data, QStringLiteral("DROP TABLE materia"));
    return Status::failure(error);
}

Result<QSqlQuery> SubjectCatalogue::opened(Listing which)
{
    const Status table = ensureTable();
    // Every listing checks the table first, so the first one on a new database also creates it.
    auto answer = table ? m_module.exec(data::Role::Data, listingSql(which))
                        : Result<QSqlQuery>::failure(table.error());
    // Failures are shown here as one general notice instead of each step's own error.
    if (!answer)
        m_notifier.aviso({Notice::Error, QStringLiteral("não abre cadastro."), Notice::LongRead});
    return answer;
}

Result<QList<SubjectRow>> SubjectCatalogue::abreMateria(Listing which)
{
    auto answer = opened(which);
    if (!answer)
        return failed<QList<SubjectRow>>(answer.error());
    return subjectRows(answer.value());
}

Result<MemTable> SubjectCatalogue::fullTable()
{
    auto answer = opened(Listing::Full);
    if (!answer)
        return failed<MemTable>(answer.error());
    return data::tableOfQuery(answer.value());
}

Result<QList<SubjectRow>> SubjectCatalogue::sectorsOf(const QString& codM)
{
    auto answer =
        m_module.exec(data::Role::Data,
                      QStringLiteral("select * from materia where codm=? and c='S' order by setor"), {codM});
    if (!answer)
        return failed<QList<SubjectRow>>(refuse(answer.error()));
    return subjectRows(answer.value());
}

Result<std::optional<SubjectRow>> SubjectCatalogue::firstRow(const QString& where,
                                                             const QVariantList& bindings)
{
    using Answer = Result<std::optional<SubjectRow>>;
    auto answer =
        m_module.exec(data::Role::Data, QStringLiteral("select * from materia where ") + where, bindings);
    if (!answer)
        return Answer::failure(refuse(answer.error()));
    // The where text is appended as given, with its values bound; no match is a success holding an
    // empty optional.
    const QList<SubjectRow> rows = subjectRows(answer.value());
    if (rows.isEmpty())
        return std::optional<SubjectRow>();
    return std::optional<SubjectRow>(rows.first());
}

Result<int> SubjectCatalogue::number(const QString& sql, const QVariantList& bindings)
{
    auto answer = m_module.exec(data::Role::Data, sql, bindings);
    if (!answer)
        return failed<int>(refuse(answer.error()));
    // Returns the first column of the first row; no row, or a NULL as max gives on no rows, comes
    // back as 0 through toInt.
    return answer.value().next() ? answer.value().value(0).toInt() : 0;
}

Result<QString> SubjectCatalogue::nextSubjectKey()
{
    // setor is compared as a number; subjects::nextSubjectKey turns the largest into the next key
    // or refuses it.
    auto largest = number(QStringLiteral("select max(cast(setor as unsigned)) from materia where c='M'"), {});
    if (!largest)
        return failed<QString>(largest.error());
    auto key = subjects::nextSubjectKey(largest.value());
    if (!key)
        return failed<QString>(refuse(key.error()));
    return key;
}

Result<SubjectRow> SubjectCatalogue::editableSubject(const QString& codM)
{
    // A missing subject and the general subject are both refused, each with its own message.
    auto subject = firstRow(QStringLiteral("c='M' and codm=?"), {codM});
    if (!subject)
        return failed<SubjectRow>(subject.error());
    if (!subject.value())
        return failed<SubjectRow>(refuse(QStringLiteral("não localiza matéria ") + codM));
    if (subject.value()->isGeneral())
        return failed<SubjectRow>(refuse(generalRefusal()));
    return *subject.value();
}

Result<SubjectRow> SubjectCatalogue::editableRow(int id, const QString& kind)
{
    // Matches on both id and kind, so an id of the other kind counts as not found.
    auto row = firstRow(QStringLiteral("id=? and c=?"), {id, kind});
    if (!row)
        return failed<SubjectRow>(row.error());
    if (!row.value())
        return failed<SubjectRow>(refuse(QStringLiteral("não localiza registro ") + QString::number(id)));
    if (row.value()->isGeneral())
        return failed<SubjectRow>(refuse(generalRefusal()));
    return *row.value();
}

Result<QString> SubjectCatalogue::nextSectorKey(const QString& codM)
{
    auto subject = editableSubject(codM);
    if (!subject)
        return failed<QString>(subject.error());
    auto answer = m_module.exec(
        data::Role::Data,
        QStringLiteral("select max(cast(setor as unsigned)) from materia where c='S' and codm=?"), {codM});
    if (!answer)
        return failed<QString>(refuse(answer.error()));
    std::optional<int> largest;
    // Here NULL is kept apart from 0: a subject with no sectors passes an empty optional, so
    // nextSectorKey can tell "none" from a sector keyed 0.
    if (answer.value().next() && !answer.value().value(0).isNull())
        largest = answer.value().value(0).toInt();
    // The parent subject's setor, read as a number, is passed with the largest sector key.
    auto key = subjects::nextSectorKey(subject.value().setor.toInt(), largest);
    if (!key)
        return failed<QString>(refuse(key.error()));
    return key;
}

Result<int> SubjectCatalogue::insert(const SubjectRow& row)
{
    auto answer = m_module.exec(data::Role::Data, insertStatement(), rowValues(row));
    if (!answer)
        return failed<int>(refuse(answer.error()));
    // The new row's id is taken from lastInsertId.
    return answer.value().lastInsertId().toInt();
}

Status SubjectCatalogue::update(const SubjectRow& row)
{
    // c, codm and cods are not written, so an update never moves a row to another kind, subject or
    // sector code.
    auto answer = m_module.exec(
        data::Role::Data,
        QStringLiteral("update materia set setor=?, vs=?, nomecurto=?, cor=?, nome=? where id=?"),
        {row.setor, row.vs, row.nomecurto, row.cor, row.nome, row.id});
    return answer ? Status::success() : Status::failure(refuse(answer.error()));
}

Status SubjectCatalogue::paintSubject(const QString& codM, int cor)
{
    auto answer =
        m_module.exec(data::Role::Data, QStringLiteral("update materia set cor=? where codm=?"), {cor, codM});
    return answer ? Status::success() : Status::failure(refuse(answer.error()));
}

Result<SubjectRow> SubjectCatalogue::grava(const SubjectForm& form)
{
    const QString refusal = formRefusal(form);
    // A non-empty refusal from formRefusal stops the save before anything is read or written.
    if (!refusal.isEmpty())
        return failed<SubjectRow>(refuse(refusal));
    // The panel fills the key itself; a caller that does not is stopped before a bad key is stored.
    if (!isKey(form.ord.trimmed()))
        return failed<SubjectRow>(refuse(QStringLiteral("ord: 4 dígitos")));
    const QString code = checkedCode(form);
    // Sectors and subjects are saved by different paths, with the code from checkedCode.
    return form.isSector() ? gravaSector(form, code) : gravaSubject(form, code);
}

Result<SubjectRow> SubjectCatalogue::gravaSubject(const SubjectForm& form, const QString& code)
{
    const QString key = form.ord.trimmed();
    // vs is "s" before the key, codS is the SubjectRowSector code, and both names are cut to their
    // column lengths.
    SubjectRow row{form.id,
                   QStringLiteral("M"),
                   key,
                   u's' + key,
                   code,
                   QString::fromLatin1(SubjectRowSector),
                   form.nomeCurto.left(ShortNameLength),
                   form.cor,
                   form.nome.left(NameLength)};
    if (form.isNew()) {
        // A new code must not appear as codm on any row, subject or sector, and code plus "_" must
        // also be free as a sector code.
        auto subjects = number(QStringLiteral("select count(codm) as qta from materia where codm=?"), {code});
        if (!subjects)
            return failed<SubjectRow>(subjects.error());
        if (subjects.value() != 0)
            return failed<SubjectRow>(refuse(QStringLiteral("código de matéria já existe! ") + code));
        // Sector codes are unique across subjects, and the new subject's first sector takes code + "_".
        if (const Status free = sectorCodeFree(code); !free)
            return failed<SubjectRow>(free.error());
    } else {
        auto stored = editableRow(form.id, QStringLiteral("M"));
        if (!stored)
            return failed<SubjectRow>(stored.error());
        // On an edit the stored codM wins, so a changed code in the form is ignored.
        row.codM = stored.value().codM;
    }

    // Covers the insert of subject and first sector or the update, and the repaint; every early
    // return skips commit().
    data::DataTransaction transaction;
    if (form.isNew()) {
        auto id = insert(row);
        if (!id)
            return failed<SubjectRow>(id.error());
        row.id = id.value();
        // The first sector's key comes from firstSectorKey; it takes code plus "_" as cods and
        // copies the subject's names and colour.
        const QString sectorKey = firstSectorKey(key);
        auto sector = insert(SubjectRow{0, QStringLiteral("S"), sectorKey, u's' + sectorKey, row.codM,
                                        row.codM + u'_', row.nomecurto, row.cor, row.nome});
        if (!sector)
            return failed<SubjectRow>(sector.error());
    } else if (const Status updated = update(row); !updated) {
        return failed<SubjectRow>(updated.error());
    }
    if (const Status painted = paintSubject(row.codM, row.cor); !painted)
        return failed<SubjectRow>(painted.error());
    if (!transaction.commit())
        return failed<SubjectRow>(refuse(QStringLiteral("não grava matéria ") + row.codM));
    return row;
}

Status SubjectCatalogue::sectorCodeFree(const QString& code)
{
    auto sectors =
        number(QStringLiteral("select count(cods) as qta from materia where cods=?"), {code + u'_'});
    if (!sectors)
        return Status::failure(sectors.error());
    if (sectors.value() != 0)
        return Status::failure(refuse(QStringLiteral("código de setor já existe! ") + code));
    return Status::success();
}

Result<SubjectRow> SubjectCatalogue::gravaSector(const SubjectForm& form, const QString& code)
{
    const QString key = form.ord.trimmed();
    SubjectRow row{
        form.id,  QStringLiteral("S"),       key, u's' + key, {}, {}, form.nomeCurto.left(ShortNameLength),
        form.cor, form.nome.left(NameLength)};
    if (form.isNew()) {
        // A new sector needs an existing, non-general parent, looked up by the trimmed form codM.
        auto subject = editableSubject(form.codM.trimmed());
        if (!subject)
            return failed<SubjectRow>(subject.error());
        if (const Status free = sectorCodeFree(code); !free)
            return failed<SubjectRow>(free.error());
        row.codM = subject.value().codM;
        // The sector's cods is its checked code plus "_"; this insert runs without a transaction.
        row.codS = code + u'_';
        auto id = insert(row);
        if (!id)
            return failed<SubjectRow>(id.error());
        row.id = id.value();
        return row;
    }
    auto stored = editableRow(form.id, QStringLiteral("S"));
    if (!stored)
        return failed<SubjectRow>(stored.error());
    // On an edit codM and codS come from the stored row, so the sector keeps its parent and code.
    row.codM = stored.value().codM;
    row.codS = stored.value().codS;
    if (const Status updated = update(row); !updated)
        return failed<SubjectRow>(updated.error());
    return row;
}

Status SubjectCatalogue::removeSubject(const QString& codM)
{
    auto subject = editableSubject(codM);
    if (!subject)
        return Status::failure(subject.error());
    // Deletes every row with that codm, the subject and all its sectors; the general subject is
    // refused first by editableSubject.
    auto answer = m_module.exec(data::Role::Data, QStringLiteral("delete from materia where codm=?"),
                                {subject.value().codM});
    return answer ? Status::success() : Status::failure(refuse(answer.error()));
}

Status SubjectCatalogue::removeSector(const QString& codS)
{
    // Looks the sector up by cods, refusing a missing one or the general one before deleting every
    // row with that cods.
    auto sector = firstRow(QStringLiteral("c='S' and cods=?"), {codS});
    if (!sector)
        return Status::failure(sector.error());
    if (!sector.value())
        return Status::failure(refuse(QStringLiteral("não localiza setor ") + codS));
    if (sector.value()->isGeneral())
        return Status::failure(refuse(generalRefusal()));
    auto answer = m_module.exec(data::Role::Data, QStringLiteral("delete from materia where cods=?"), {codS});
    return answer ? Status::success() : Status::failure(refuse(answer.error()));
}

} // namespace corvela::subjects
