/*
 * Saves and restores the "materia" table as table files in a "materia/" folder under the client's
 * backup folder. backup dumps the whole table ordered by setor. restore loads a file, checks that
 * it has every written column, writes a stamped safety copy through backup, then replaces the rows
 * through data::replaceRows. Every failure is shown as an error notice by refuse and returned with
 * the same text.
 */
#include "core/subjects/SubjectArchive.h"

#include "core/codecs/TimeStamp.h"
#include "core/common/DateText.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/TableArchive.h"
#include "core/data/TableFile.h"
#include "core/notify/Notifier.h"
#include "core/subjects/SubjectRow.h"

#include <QDir>

namespace corvela::subjects {

SubjectArchive::SubjectArchive(const InstallationContext& installation, QString backupRoot)
    : m_module(installation.module()), m_notifier(installation.notifier()),
      m_backupRoot(std::move(backupRoot))
{
}

QString SubjectArchive::refuse(const QString& message)
{
    m_notifier.aviso({Notice::Error, message, Notice::ShortRead});
    // Returns the message so callers can show it and build their failure from it in one step.
    return message;
}

Result<QString> SubjectArchive::folder()
{
    // "materia/" is appended directly, so the backup root must end with a separator; mkpath also
    // succeeds when the folder already exists.
    const QString path = m_backupRoot + QStringLiteral("materia/");
    if (!QDir().mkpath(path))
        return Result<QString>::failure(refuse(QStringLiteral("não cria pasta ") + path));
    return path;
}

QString SubjectArchive::proposedName(const QDate& day)
{
    // The day goes in through pegaData's "amd" format; safety copies use the ".Bmateria" extension
    // instead, so they are told apart from these.
    return QStringLiteral("Materia_") + pegaData(QStringLiteral("amd"), day) + QStringLiteral(".materia");
}

Status SubjectArchive::backup(const QString& path)
{
    const Status saved =
        data::saveQueryToFile(m_module, QStringLiteral("select * from materia order by setor"), path);
    // A failed save is shown, and its same error text is returned.
    return saved ? saved : Status::failure(refuse(saved.error()));
}

Status SubjectArchive::restore(const QString& path)
{
    auto file = data::loadTableFile(path);
    if (!file)
        return Status::failure(refuse(file.error()));
    const MemTable& table = file.value();
    QList<int> fields;
    // Each written column must exist in the file; one missing stops the restore before anything is
    // written. fields holds the file's column positions in writtenColumns order, as replaceRows
    // needs.
    for (const QString& column : writtenColumns()) {
        fields << table.fieldIndex(column);
        if (fields.last() < 0)
            return Status::failure(refuse(path + QStringLiteral(" não é um cadastro de matérias")));
    }

    // The safety copy is written only now: within the stamp's resolution (under a tenth of a second)
    // its name can be the very file being restored.
    auto here = folder();
    if (!here)
        return Status::failure(here.error());
    // The safety copy name is "temp_", the day, an underscore, the short stamp and ".Bmateria".
    const Status kept = backup(here.value() + QStringLiteral("temp_") + pegaData(QStringLiteral("amd")) +
                               u'_' + stamp::shortStamp() + QStringLiteral(".Bmateria"));
    // Without a safety copy nothing is replaced and the table stays as it was.
    if (!kept)
        return kept;

    m_notifier.aviso({Notice::Waiting, QStringLiteral("espere recuperação"), Notice::UntilReplaced});
    const Status replaced =
        data::replaceRows(m_module, QStringLiteral("materia"), writtenColumns(), table, fields);
    if (!replaced)
        return Status::failure(refuse(replaced.error()));
    m_notifier.aviso({Notice::Done, QStringLiteral("recuperação ok"), Notice::Glance});
    return Status::success();
}

} // namespace corvela::subjects
