/*
 * Names, builds, saves and reopens the SQLite files of a correction's results. Each ResultTable
 * maps to a suffix, and its file is the folder, then the reference plus that suffix, then ".dat".
 * SqliteTable builds one table in a private in-memory database through the SQLite C API. create
 * makes the table, opens a transaction and prepares an insert. The caller binds one value per
 * column in column order and calls next for each row. finish commits, and saveTo copies the
 * database to disk through a partial file and a rename. openResultTables reads tables back by
 * attaching each file to a Qt in-memory connection under an alias taken from its suffix.
 */
#include "core/correction/ResultTables.h"

#include "core/correction/ResultWriterSwitch.h"
#include "core/data/SqlNames.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace corvela::correction {

namespace {

const QString SqliteDriver = QStringLiteral("QSQLITE");

// Inner quotes are doubled, so a"b becomes "a""b". This lets any column or table name be used as
// an identifier.
QString quoted(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString sqliteError(sqlite3* handle, const QString& what)
{
    return what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(handle));
}

QString typeOf(const ResultColumn& column)
{
    switch (column.type) {
    case ResultColumn::Type::Integer:
        return QStringLiteral("INTEGER");
    case ResultColumn::Type::Float:
        return QStringLiteral("REAL");
    case ResultColumn::Type::Blob:
        return QStringLiteral("BLOB");
    case ResultColumn::Type::Text:
        break;
    }
    // Text columns take their declared size, so size 10 gives VARCHAR(10).
    return QStringLiteral("VARCHAR(") + QString::number(column.size) + u')';
}

QSqlDatabase inMemory(const QString& connectionName)
{
    // An existing connection is reused, so repeated calls share it along with its attached files.
    if (QSqlDatabase::contains(connectionName))
        return QSqlDatabase::database(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(SqliteDriver, connectionName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    // The result of open() is not checked here. The caller tests isOpen().
    db.open();
    return db;
}

// Bindings are positional and are bound in list order to the "?" marks.
Status run(QSqlDatabase db, const QString& sql, const QVariantList& bindings = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        return Status::failure(query.lastError().text());
    for (const QVariant& value : bindings)
        query.addBindValue(value);
    if (!query.exec())
        return Status::failure(query.lastError().text());
    return Status::success();
}

QString aliasOf(ResultTable table)
{
    // Drops the leading "_" and lower-cases the rest: "_coord" gives "coord" and "_Bole" gives
    // "bole".
    return resultSuffix(table).mid(1).toLower();
}

} // namespace

QString resultSuffix(ResultTable table)
{
    switch (table) {
    case ResultTable::Students:
        return QStringLiteral("_resu");
    case ResultTable::Marks:
        return QStringLiteral("_aque");
    case ResultTable::Groups:
        return QStringLiteral("_coord");
    case ResultTable::Positions:
        return QStringLiteral("_abaco");
    case ResultTable::Reports:
        return QStringLiteral("_rela");
    case ResultTable::Cards:
        return QStringLiteral("_Bole");
    case ResultTable::Divisions:
        return QStringLiteral("_tota");
    case ResultTable::Questions:
        break;
    }
    // Questions, and any value the switch does not name, gets "_questoes".
    return QStringLiteral("_questoes");
}

QString resultTableName(const QString& reference, ResultTable table)
{
    return reference + resultSuffix(table);
}

QString resultFile(const QString& folder, const QString& reference, ResultTable table)
{
    // folder is prepended as it is, so it must end with a path separator: "res/" and "P1" give
    // "res/P1_resu.dat".
    return folder + resultTableName(reference, table) + QStringLiteral(".dat");
}

std::optional<ResultTable> resultTableFrom(const QString& name)
{
    // The name is lower-cased and compared with each table's alias, and the first match wins. No
    // match gives nullopt.
    for (ResultTable table : AllResultTables)
        if (aliasOf(table) == name.toLower())
            return table;
    return std::nullopt;
}

// There is one buffer per column. It holds the text bound to that column until the row is stepped.
SqliteTable::SqliteTable(QString name, sqlite3* handle, int columns)
    : m_name(std::move(name)), m_handle(handle), m_columns(columns), m_buffers(size_t(columns))
{
}

Result<std::unique_ptr<SqliteTable>> SqliteTable::create(const QString& name,
                                                         const QList<ResultColumn>& columns)
{
    using Made = Result<std::unique_ptr<SqliteTable>>;
    sqlite3* handle = nullptr;
    // NOMUTEX drops SQLite's connection mutex, so each SqliteTable must be used by one thread at a
    // time.
    if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can return a handle even when opening fails, so it is closed here. Closing a null
        // handle does nothing.
        sqlite3_close(handle);
        return Made::failure(QStringLiteral("SQLite indisponível"));
    }
    // The unique_ptr closes the handle on every early return below, through the destructor.
    std::unique_ptr<SqliteTable> table(new SqliteTable(name, handle, int(columns.size())));
    QStringList definitions;
    for (const ResultColumn& column : columns)
        definitions << quoted(column.name) + u' ' + typeOf(column);
    const QString create =
        QStringLiteral("CREATE TABLE ") + quoted(name) + u'(' + definitions.join(QStringLiteral(", ")) + u')';
    // Nothing here needs undoing and rows only ever go at the end: no journal, and large pages so a
    // wide row of the student table rarely splits one.
    if (Status tuned = table->exec("PRAGMA page_size=65536; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
        !tuned)
        return Made::failure(tuned.error());
    if (Status made = table->exec(create.toUtf8()); !made)
        return Made::failure(name + QStringLiteral(": ") + made.error());
    // All inserts go into one transaction, which finish() commits.
    if (Status begun = table->exec("BEGIN"); !begun)
        return Made::failure(begun.error());
    QString insert = QStringLiteral("INSERT INTO ") + quoted(name) + QStringLiteral(" VALUES (");
    // One "?" per column, so every row must bind exactly that many values.
    for (int i = 0; i < columns.size(); ++i)
        insert += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    insert += u')';
    const QByteArray utf8 = insert.toUtf8();
    if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &table->m_insert, nullptr) !=
        SQLITE_OK)
        return Made::failure(sqliteError(handle, name));
    return table;
}

SqliteTable::~SqliteTable()
{
    // The statement is finalized before the connection that owns it is closed.
    sqlite3_finalize(m_insert);
    sqlite3_close(m_handle);
}

Status SqliteTable::exec(const QByteArray& sql)
{
    char* message = nullptr;
    // SQLite allocates the message, and it is released with sqlite3_free.
    if (sqlite3_exec(m_handle, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return Status::success();
    const QString error = QString::fromUtf8(message ? message : "erro");
    sqlite3_free(message);
    return Status::failure(error);
}

SqliteTable& SqliteTable::text(const QString& value)
{
    // m_column is the 0-based index of the next column, and ++m_column turns it into SQLite's
    // 1-based index. SQLITE_STATIC makes SQLite read this buffer at step time without copying, so
    // the buffer is rewritten only when the same column is bound on the next row.
    QByteArray& buffer = m_buffers[size_t(m_column)];
    // Most texts are plain ASCII and are copied as they are; anything else goes through UTF-8.
    if (std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        buffer.resize(value.size());
        char* out = buffer.data();
        for (const QChar c : value)
            *out++ = char(c.unicode());
    } else {
        buffer = value.toUtf8();
    }
    sqlite3_bind_text(m_insert, ++m_column, buffer.constData(), int(buffer.size()), SQLITE_STATIC);
    return *this;
}

SqliteTable& SqliteTable::ascii(QByteArrayView value)
{
    QByteArray& buffer = m_buffers[size_t(m_column)];
    buffer.resize(value.size());
    // The view's bytes are copied into the column buffer, so the caller's data does not have to
    // live until next().
    std::copy(value.begin(), value.end(), buffer.data());
    sqlite3_bind_text(m_insert, ++m_column, buffer.constData(), int(buffer.size()), SQLITE_STATIC);
    return *this;
}

SqliteTable& SqliteTable::integer(qint64 value)
{
    sqlite3_bind_int64(m_insert, ++m_column, value);
    return *this;
}

SqliteTable& SqliteTable::real(double value)
{
    sqlite3_bind_double(m_insert, ++m_column, value);
    return *this;
}

SqliteTable& SqliteTable::blob(const QByteArray& value)
{
    // The blob is bound without a copy, so value's bytes must stay valid and unchanged until
    // next() steps the row.
    sqlite3_bind_blob(m_insert, ++m_column, value.constData(), int(value.size()), SQLITE_STATIC);
    return *this;
}

SqliteTable& SqliteTable::null()
{
    sqlite3_bind_null(m_insert, ++m_column);
    return *this;
}

Status SqliteTable::next()
{
    const int stepped = sqlite3_step(m_insert);
    // The statement is reset and the column count is set back to 0 even on failure, so the next
    // row starts at the first column.
    sqlite3_reset(m_insert);
    m_column = 0;
    if (stepped != SQLITE_DONE)
        return Status::failure(sqliteError(m_handle, m_name));
    return Status::success();
}

Status SqliteTable::finish()
{
    // Clears the bindings so the statement keeps no pointers to the column buffers or to blobs.
    sqlite3_clear_bindings(m_insert);
    return exec("COMMIT");
}

Status SqliteTable::saveTo(const QString& file)
{
    const QString partial = file + QStringLiteral(".parcial");
    // Removes a partial file left by an earlier failed save, so the backup starts from an empty
    // file.
    QFile::remove(partial);
    sqlite3* target = nullptr;
    const QByteArray path = partial.toUtf8();
    int status =
        sqlite3_open_v2(path.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (status == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_handle, "main");
        // A step count of -1 copies every page in one call. SQLITE_DONE means the copy is
        // complete.
        status = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
        if (backup)
            sqlite3_backup_finish(backup);
        if (status == SQLITE_DONE)
            status = SQLITE_OK;
    }
    // The message is read before target is closed, because it comes from that handle.
    const QString error = status == SQLITE_OK ? QString() : sqliteError(target, file);
    sqlite3_close(target);
    if (status != SQLITE_OK) {
        QFile::remove(partial);
        return Status::failure(error);
    }
    // rename() replaces the old file in one step, so a reader never finds half a table.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) != 0) {
        // A failed rename leaves any earlier file as it was and removes only the copy.
        QFile::remove(partial);
        return Status::failure(QStringLiteral("não foi possível gravar ") + file);
    }
    return Status::success();
}

std::optional<QList<ResultTable>> correctionTables(const QString& which)
{
    // "full" selects all six tables in this order, and "coord" gives {Groups}. The names here
    // differ in part from the aliases: "totaliza" against "tota". An unknown name gives nullopt.
    const QList<std::pair<const char*, ResultTable>> names = {
        {"totaliza", ResultTable::Divisions}, {"resu", ResultTable::Students},
        {"coord", ResultTable::Groups},       {"rela", ResultTable::Reports},
        {"abaco", ResultTable::Positions},    {"bole", ResultTable::Cards}};
    QList<ResultTable> tables;
    for (const auto& [name, table] : names)
        if (which == u"full" || which == QLatin1StringView(name))
            tables << table;
    if (tables.isEmpty())
        return std::nullopt;
    return tables;
}

Result<QSqlDatabase> openResultTables(const QString& connectionName, const QString& folder,
                                      const QString& reference, const QList<ResultTable>& tables)
{
    // The reference is checked before it becomes part of file names and aliases.
    if (auto checked = data::tableName(reference); !checked)
        return Result<QSqlDatabase>::failure(checked.error());
    QSqlDatabase db = inMemory(connectionName);
    if (!db.isOpen())
        return Result<QSqlDatabase>::failure(db.lastError().text());
    // A correction killed while replacing its files is finished first, so the tables are one set.
    if (Status whole = finishResultSwitch(folder, reference); !whole)
        return Result<QSqlDatabase>::failure(whole.error());
    for (ResultTable table : tables) {
        const QString file = resultFile(folder, reference, table);
        const QString alias = aliasOf(table);
        QSqlQuery attached(db);
        // A file attached by an earlier call on the same connection is detached first, so the file
        // on disk is read again.
        attached.exec(QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = '") + alias + u'\'');
        const bool wasAttached = attached.next();
        attached.finish();
        if (wasAttached)
            (void)run(db, QStringLiteral("DETACH DATABASE ") + alias);
        // On a missing file the call fails. Tables attached earlier in this loop stay attached.
        if (!QFile::exists(file))
            return Result<QSqlDatabase>::failure(QStringLiteral("resultado não encontrado: ") + file);
        // The file path is bound as a parameter, while the alias comes from the fixed suffix.
        if (Status done = run(db, QStringLiteral("ATTACH DATABASE ? AS ") + alias, {file}); !done)
            return Result<QSqlDatabase>::failure(file + QStringLiteral(": ") + done.error());
    }
    return db;
}

} // namespace corvela::correction
