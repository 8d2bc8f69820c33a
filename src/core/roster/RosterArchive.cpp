/*
 * Backs up, restores and deletes a whole roster table through the shown view, the data module and
 * the notifier. Failures go through refuse, which shows the message as an error notice and returns
 * it as the failure text; errors from folder, saveWholeTable, deleteAll and the view's reload are
 * passed on without another refuse. Restore asks twice, checks the file's columns, writes a
 * stamped safety copy of the whole table, replaces all rows and rereads the view. Both deletes ask
 * first and end by rereading the view.
 */
#include "core/roster/RosterArchive.h"

#include "core/codecs/TimeStamp.h"
#include "core/common/DateText.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/TableArchive.h"
#include "core/data/TableFile.h"
#include "core/notify/Notifier.h"
#include "core/roster/RosterSchema.h"
#include "core/roster/RosterText.h"
#include "core/roster/RosterView.h"

#include <QDir>

namespace corvela::roster {

namespace {

// Column names of the table, paired index for index with the positions in the file the values come
// from.
struct CopiedColumns
{
    QStringList names;
    QList<int> fields;
};

// The file's columns that the table has; a file without names and numbers is not a roster.
Result<CopiedColumns> copiedColumns(const MemTable& file, const RosterView& view)
{
    CopiedColumns copied;
    // File fields the view cannot map to a column (empty name) are skipped, so extra columns in
    // the file are ignored.
    for (int field = 0; field < file.fieldCount(); ++field) {
        const QString name = view.column(file.fields().at(field).name);
        if (name.isEmpty())
            continue;
        copied.names << name;
        copied.fields << field;
    }
    // Checks case-insensitively that both the name and number columns survived the mapping;
    // without either one the file is refused.
    if (!copied.names.contains(roster_field::name.toString(), Qt::CaseInsensitive) ||
        !copied.names.contains(roster_field::number.toString(), Qt::CaseInsensitive))
        return Result<CopiedColumns>::failure(QStringLiteral("arquivo não é um cadastro"));
    return copied;
}

} // namespace

RosterArchive::RosterArchive(const InstallationContext& installation, RosterView& view, QString backupRoot,
                             QString clientFolder)
    : m_module(installation.module()), m_notifier(installation.notifier()), m_view(view),
      m_backupRoot(std::move(backupRoot)), m_clientFolder(std::move(clientFolder))
{
}

// Shows the message as a short error notice and returns it unchanged, so a caller can wrap it in a
// failure in one expression.
QString RosterArchive::refuse(const QString& message)
{
    m_notifier.aviso({Notice::Error, message, Notice::ShortRead});
    return message;
}

Result<QString> RosterArchive::folder()
{
    const QString path = m_backupRoot + QStringLiteral("cadastro/");
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(path))
        return Result<QString>::failure(refuse(QStringLiteral("não cria pasta ") + path));
    return path;
}

QString RosterArchive::proposedName(const QString& table, const QDate& day)
{
    // The name is the table name, an underscore, the day as pegaData formats it with "amd", then
    // ".cada".
    return table + u'_' + pegaData(QStringLiteral("amd"), day) + QStringLiteral(".cada");
}

Status RosterArchive::backup(const QString& path)
{
    // Saves the view's snapshot, only the rows on screen; saveWholeTable is the one that reads
    // every row of the table.
    auto shown = m_view.snapshot();
    if (!shown)
        return Status::failure(refuse(shown.error()));
    const Status saved = data::saveTableFile(shown.value(), path);
    return saved ? saved : Status::failure(refuse(saved.error()));
}

Status RosterArchive::saveWholeTable(const QString& path)
{
    // Reads every row of the table from the database, ignoring any screen filter.
    const Status saved =
        data::saveQueryToFile(m_module, QStringLiteral("select * from ") + m_view.table(), path);
    return saved ? saved : Status::failure(refuse(saved.error()));
}

Result<bool> RosterArchive::restore(const QString& path)
{
    // A no to either question returns false rather than a failure, and nothing has been touched
    // yet.
    if (!m_notifier.pergunta(QStringLiteral("Recuperar Cadastro?\nQuer continuar?")) ||
        !m_notifier.pergunta(QStringLiteral("Apagará seu Cadastro Atual. Continuar?")))
        return false;
    auto file = data::loadTableFile(path);
    if (!file)
        return Result<bool>::failure(refuse(file.error()));
    auto columns = copiedColumns(file.value(), m_view);
    if (!columns)
        return Result<bool>::failure(refuse(columns.error()));

    // The safety copy is written only now, once the file is known to be good.
    auto here = folder();
    // folder() has already shown its error, so it is passed on as is.
    if (!here)
        return Result<bool>::failure(here.error());
    // The safety copy goes to cadastro/ as temp_<day>_<stamp>.Bcada; if it cannot be written,
    // restore stops before any row is replaced.
    const Status kept =
        saveWholeTable(here.value() + QStringLiteral("temp_") + pegaData(QStringLiteral("amd")) + u'_' +
                       stamp::shortStamp() + QStringLiteral(".Bcada"));
    if (!kept)
        return Result<bool>::failure(kept.error());

    m_notifier.aviso({Notice::Waiting, QStringLiteral("espere recuperação"), Notice::UntilReplaced});
    QStringList quoted;
    // Each name is quoted for the statement; quoted[i] pairs with fields[i] of the file.
    for (const QString& name : columns.value().names)
        quoted << quotedColumn(name);
    const Status replaced =
        data::replaceRows(m_module, m_view.table(), quoted, file.value(), columns.value().fields);
    if (!replaced)
        return Result<bool>::failure(refuse(replaced.error()));
    m_notifier.aviso({Notice::Progress, QStringLiteral("pronto"), Notice::ShortRead});
    // A failed reload is still returned as a failure, even though the rows have already been
    // replaced by then.
    const Status read = m_view.reload();
    if (!read)
        return Result<bool>::failure(read.error());
    return true;
}

Status RosterArchive::deleteAll()
{
    // Deletes every row of the table whatever the screen's filter, then rereads the view so the
    // screen shows the empty roster.
    auto deleted = m_module.exec(data::Role::Data, QStringLiteral("delete from ") + m_view.table());
    if (!deleted)
        return Status::failure(refuse(deleted.error()));
    return m_view.reload();
}

Result<bool> RosterArchive::apagaTudo()
{
    if (!m_notifier.pergunta(QStringLiteral("Apagar todo Cadastro?")) ||
        !m_notifier.pergunta(QStringLiteral("Vai apagar TUDO.  CONFIRMA ?")))
        return false;
    // Declining the backup still goes on to delete; only a copy that fails to save stops the
    // delete.
    if (m_notifier.pergunta(QStringLiteral("Deseja realizar uma backup antes ?"))) {
        m_notifier.aviso({Notice::Progress, QStringLiteral("fazendo backup..."), Notice::UntilReplaced});
        // This copy goes to the client folder, not to the backup's cadastro/, under the name
        // <table>_<stamp>.cada.
        const QString file =
            m_clientFolder + m_view.table() + u'_' + stamp::shortStamp() + QStringLiteral(".cada");
        const Status saved = saveWholeTable(file);
        if (!saved)
            return Result<bool>::failure(saved.error());
        m_notifier.aviso({Notice::Done, QStringLiteral("Realizado backup. ") + file, Notice::LongRead});
    }
    const Status deleted = deleteAll();
    if (!deleted)
        return Result<bool>::failure(deleted.error());
    return true;
}

Result<bool> RosterArchive::apagaSemBackup()
{
    const QString table = m_view.table();
    // Both questions name the table, so the operator sees which roster is about to be emptied.
    if (!m_notifier.pergunta(QStringLiteral("Apagar todo ") + table + QStringLiteral(" ?")) ||
        !m_notifier.pergunta(QStringLiteral("Tem certeza que quer apagar ") + table + QStringLiteral(" ?")))
        return false;
    const Status deleted = deleteAll();
    if (!deleted)
        return Result<bool>::failure(deleted.error());
    return true;
}

} // namespace corvela::roster
