/*
 * Opens a roster table for the screen or for the checks. The name must pass data::tableName, then
 * the table is created from the template when absent, its columns are read, the missing ones are
 * added, an index on na is ensured, and the columns are read again. Each step runs only after the
 * previous one succeeded, and the first failure is returned. abreCadastro brackets the whole of
 * open with tampa(true) and tampa(false).
 */
#include "core/roster/RosterOpening.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"
#include "core/data/TableIndex.h"
#include "core/notify/Notifier.h"
#include "core/roster/DigitCount.h"
#include "core/roster/RosterSchema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace corvela::roster {

RosterOpener::RosterOpener(const InstallationContext& installation, Wait wait)
    : m_module(installation.module()), m_notifier(installation.notifier()),
      m_settings(installation.settings()), m_clientCode(installation.clientCode()), m_wait(std::move(wait))
{
    // With no wait supplied, the pause blocks the calling thread for the given milliseconds.
    if (!m_wait)
        m_wait = [](int ms) { QThread::msleep(ulong(ms)); };
}

Result<OpenedRoster> RosterOpener::abreCadastro(const QString& table, OpenMode mode)
{
    // open returns on every path, so tampa(false) always follows.
    m_notifier.tampa(true);
    auto opened = open(table, mode);
    m_notifier.tampa(false);
    return opened;
}

Result<OpenedRoster> RosterOpener::open(const QString& table, OpenMode mode)
{
    auto name = data::tableName(table);
    const Status created = name ? ensureTable(table) : Status::failure(name.error());
    auto columns = created ? columnsOf(table) : Result<QStringList>::failure(created.error());
    // Only failures up to the first column read get these two notices here; a failed column
    // addition shows its own notice.
    if (!columns) {
        m_notifier.aviso({Notice::Error, QStringLiteral("não abre cadastro."), Notice::LongRead});
        m_notifier.mTempo(QStringLiteral("não ativa cadastro ") + table, QStringLiteral("atenção"),
                          Notice::Read);
        return Result<OpenedRoster>::failure(columns.error());
    }
    Status added = addMissingColumns(table, columns.value());
    if (added)
        added =
            data::ensureIndex(m_module, data::Role::Data, table, QStringLiteral("na"), QStringLiteral("na"));
    if (!added)
        return Result<OpenedRoster>::failure(added.error());
    // Read again so the result includes the columns just added.
    auto complete = columnsOf(table);
    if (!complete)
        return Result<OpenedRoster>::failure(complete.error());
    // The checks keep the configured digit count; the screen replaces it with the count measured
    // from the data.
    OpenedRoster roster{table, complete.value(), configuredDigits(m_settings, table)};
    if (mode == OpenMode::Full)
        roster.digits = digitsOfData(m_module, table);
    return roster;
}

Status RosterOpener::ensureTable(const QString& table)
{
    auto exists = m_module.tableExists(data::Role::Data, table);
    if (!exists)
        return Status::failure(exists.error());
    if (exists.value())
        return Status::success();
    auto created = m_module.exec(data::Role::Data, rosterTemplate(table));
    if (!created)
        return Status::failure(created.error());
    // The server may take a moment before the new table answers.
    m_wait(500);
    return Status::success();
}

Result<QStringList> RosterOpener::columnsOf(const QString& table)
{
    // Only the record's field names are used; limit 1 keeps at most one row read.
    auto first = m_module.exec(data::Role::Data,
                               QStringLiteral("select * from ") + table + QStringLiteral(" limit 1 "));
    if (!first)
        return Result<QStringList>::failure(first.error());
    const QSqlRecord record = first.value().record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

Status RosterOpener::addMissingColumns(const QString& table, const QStringList& present)
{
    // Missing columns are added in columnsAddedOnOpen order, and the presence test ignores case.
    for (const MissingColumn& column : columnsAddedOnOpen()) {
        if (present.contains(column.name, Qt::CaseInsensitive))
            continue;
        auto added = m_module.exec(data::Role::Data, QStringLiteral("alter table ") + table +
                                                         QStringLiteral(" add ") + column.definition);
        // When the column just added is ngi, every row gets the client code followed by its na:
        // code "07" and na "123" give "07123". For any other column, or a failed add, the alter's
        // own result passes on.
        auto filled =
            !added || column.name != roster_field::ngi
                ? std::move(added)
                : m_module.exec(data::Role::Data,
                                QStringLiteral("update ") + table + QStringLiteral(" set ngi=concat(?, na)"),
                                {m_clientCode});
        // The first failure stops the loop; columns added before it stay added.
        if (!filled) {
            m_notifier.aviso({Notice::Error, filled.error(), Notice::LongRead});
            return Status::failure(filled.error());
        }
    }
    return Status::success();
}

} // namespace corvela::roster
