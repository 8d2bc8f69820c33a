/*
 * Brings a server to the local default state in a fixed order. run checks the names, then settles
 * the application user and its password, then the databases, grants, tables and indexes. It then
 * stores the forms as that user and adds the logo row and the demo client. The main block file
 * comes last. Each step looks before it acts, so a second run only fills what is missing. The
 * first failing step ends the run with its status. Every SQL statement goes through exec or count
 * on the root connection, and say forwards each change to the progress callback.
 */
#include "core/local/Provisioner.h"

#include "core/codecs/PackedBlob.h"
#include "core/codecs/TimeStamp.h"
#include "core/data/BoundStatement.h"
#include "core/data/SqlNames.h"
#include "core/local/FormProvisioning.h"
#include "core/local/LocalSchema.h"
#include "core/local/MainBlockFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace corvela {

namespace {

// The cod of the demo client's row, used both to look it up and to insert it.
const QString demoClient = QStringLiteral("DEMO1");
// The cod of the single logo row that ensureLogo looks for and inserts.
const QString logoRow = QStringLiteral("ini");
// The two ways the program reaches the local server: TCP on 127.0.0.1 and the Unix socket.
const QStringList userHosts{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};

// Twenty-four characters from a 62-character alphabet: within the 1 to 64 that isPlainPassword
// accepts, so every generated password passes it.
constexpr int passwordLength = 24;

// Passwords end up inside SQL text (CREATE USER takes no parameters), so they are held to the
// letters and digits this provisioning generates.
bool isPlainPassword(const QString& password)
{
    // Anchored on both ends, so one quote or space anywhere fails the whole match; for example
    // "ab'c" is refused.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    return plain.match(password).hasMatch();
}

QString newPassword()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString password;
    for (int i = 0; i < passwordLength; ++i)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

// A parameter block: server, database, user, password, each on its own line.
QByteArray block(const QString& database, const QString& user, const QString& password)
{
    // For database d, user u and password p the text is "local\r\nd\r\nu\r\np\r\n", so after
    // lines() the password sits at index 3.
    return QStringLiteral("local\r\n%1\r\n%2\r\n%3\r\n").arg(database, user, password).toUtf8();
}

QStringList lines(const QByteArray& text)
{
    // Splitting on LF and then chopping a trailing CR reads both CR LF and bare LF text; the final
    // line break leaves an empty last element.
    QStringList out = QString::fromUtf8(text).split(u'\n');
    for (QString& line : out)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return out;
}

} // namespace

// Only stores its arguments; nothing reaches the server until run.
Provisioner::Provisioner(QSqlDatabase root, KeyStore keys, QString rootFolder, LocalNames names)
    : m_root(std::move(root)), m_keys(std::move(keys)), m_rootFolder(std::move(rootFolder)),
      m_names(std::move(names))
{
}

Status Provisioner::run(const Progress& progress)
{
    // Kept for say(), so every later step reports through the same callback; an empty callback
    // makes say() silent.
    m_progress = progress;
    if (Status s = checkNames(); !s)
        return s;
    // The same "main" key reads the password back from the main block and writes the block again
    // at the end.
    auto mainKey = m_keys.blobKey(QStringLiteral("main"));
    if (!mainKey)
        return Status::failure(mainKey.error());
    // The user comes first because the forms, the demo client's blocks and the main block all need
    // its password.
    auto password = ensureUser(mainKey.value());
    if (!password)
        return Status::failure(password.error());
    if (Status s = ensureDatabases(); !s)
        return s;
    if (Status s = ensureGrants(); !s)
        return s;
    if (Status s = ensureTables(); !s)
        return s;
    if (Status s = ensureForms(password.value()); !s)
        return s;
    if (Status s = ensureLogo(); !s)
        return s;
    if (Status s = ensureDemoClient(password.value()); !s)
        return s;
    // Last, so the file records the password only after both accounts carry it and every other
    // step has succeeded.
    return ensureMainBlock(mainKey.value(), password.value());
}

Status Provisioner::checkNames() const
{
    // Database and user names go into SQL text, as table names do: the same rule holds them.
    for (const QString& name : {m_names.main, m_names.data, m_names.web, m_names.common, m_names.user})
        if (auto valid = data::tableName(name); !valid)
            return Status::failure(valid.error());
    return Status::success();
}

Result<QString> Provisioner::knownPassword(const QByteArray& mainKey) const
{
    // No main block file means a first provisioning or a deleted file; the empty password tells
    // ensureUser to make a new one.
    if (!QFile::exists(main_block::path(m_rootFolder)))
        return QString();
    auto text = main_block::read(m_rootFolder, mainKey);
    // A file that exists but does not open with the key fails the run instead of renewing the
    // password.
    if (!text)
        return Result<QString>::failure(text.error());
    // Only a password this provisioning could have made is taken back into SQL text.
    const QStringList block = lines(text.value());
    // Index 3 is the password line of the first block, the main database's; a file cut to three
    // lines, for example, fails here.
    if (block.size() < 4 || !isPlainPassword(block.at(3)))
        return Result<QString>::failure(QStringLiteral("%1 não tem a senha do usuário %2; apague-o para "
                                                       "provisionar de novo")
                                            .arg(main_block::path(m_rootFolder), m_names.user));
    return block.at(3);
}

Result<QString> Provisioner::ensureUser(const QByteArray& mainKey)
{
    auto known = knownPassword(mainKey);
    if (!known)
        return known;
    // Collects the hosts where the account already exists, so CREATE USER runs only for the
    // missing ones.
    QSqlQuery query(m_root);
    query.prepare(QStringLiteral("SELECT Host FROM mysql.user WHERE User = ?"));
    query.addBindValue(m_names.user);
    if (!query.exec())
        return Result<QString>::failure(QStringLiteral("falha no MariaDB: ") + query.lastError().text());
    QStringList existing;
    while (query.next())
        existing << query.value(0).toString();

    // Without the main block nobody knows the password any more: a new one replaces it.
    const bool renew = known.value().isEmpty();
    // A known password leaves existing accounts untouched. A new password is set on existing
    // accounts and given to missing ones, so both hosts end up with the same password.
    const QString password = renew ? newPassword() : known.value();
    // The user name is checked above, the hosts are fixed here and the password is letters and
    // digits generated here: nothing from outside reaches this SQL text.
    for (const QString& host : userHosts) {
        const QString account = QStringLiteral("'%1'@'%2'").arg(m_names.user, host);
        if (!existing.contains(host)) {
            if (Status s = exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(account, password));
                !s)
                return Result<QString>::failure(s.error());
            say(QStringLiteral("usuário %1 criado").arg(account));
        } else if (renew) {
            if (Status s = exec(QStringLiteral("ALTER USER %1 IDENTIFIED BY '%2'").arg(account, password));
                !s)
                return Result<QString>::failure(s.error());
            say(QStringLiteral("senha do usuário %1 renovada").arg(account));
        }
    }
    return password;
}

Status Provisioner::ensureDatabases()
{
    // Existence is checked first, so a run on a ready server reports nothing for databases.
    for (const QString& name : {m_names.main, m_names.data, m_names.web, m_names.common}) {
        auto found = count(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {name});
        if (!found)
            return Status::failure(found.error());
        if (found.value() > 0)
            continue;
        // An existing database keeps whatever character set it already has; only a new one gets
        // utf8mb4.
        if (Status s = exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 "
                                           "COLLATE utf8mb4_general_ci")
                                .arg(name));
            !s)
            return s;
        say(QStringLiteral("banco %1 criado").arg(name));
    }
    return Status::success();
}

Result<QStringList> Provisioner::schemaPrivileges(const QString& database, const QString& host)
{
    // GRANTEE in information_schema holds the account as 'user'@'host', quotes included, so the
    // bound value is built the same way.
    QSqlQuery query(m_root);
    query.prepare(QStringLiteral("SELECT PRIVILEGE_TYPE FROM information_schema.SCHEMA_PRIVILEGES "
                                 "WHERE GRANTEE = ? AND TABLE_SCHEMA = ?"));
    query.addBindValue(QStringLiteral("'%1'@'%2'").arg(m_names.user, host));
    query.addBindValue(database);
    if (!query.exec())
        return Result<QStringList>::failure(QStringLiteral("falha no MariaDB: ") + query.lastError().text());
    QStringList granted;
    while (query.next())
        granted << query.value(0).toString();
    // Sorted, so ensureGrants can compare the whole list at once with the wanted one.
    granted.sort();
    return granted;
}

Status Provisioner::ensureGrants()
{
    // What the program does in each database, and no more (no routines, views, triggers, events or
    // grants): it keeps tables, their rows and their indexes; the data database also gets imports
    // staged in a temporary table under a lock.
    const QStringList tables{"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "INDEX"};
    const QStringList dataTables = tables + QStringList{"CREATE TEMPORARY TABLES", "LOCK TABLES"};
    const QList<std::pair<QString, QStringList>> wanted{
        {m_names.main, tables}, {m_names.data, dataTables}, {m_names.web, tables}, {m_names.common, tables}};
    for (const auto& [database, privileges] : wanted) {
        // Compared sorted. For example, the table list becomes ALTER, CREATE, DELETE, DROP, INDEX,
        // INSERT, SELECT, UPDATE, and the data list adds CREATE TEMPORARY TABLES and LOCK TABLES
        // in their alphabetical places.
        QStringList sorted = privileges;
        sorted.sort();
        for (const QString& host : userHosts) {
            auto granted = schemaPrivileges(database, host);
            if (!granted)
                return Status::failure(granted.error());
            // Any difference, an extra privilege or a missing one, rewrites the whole set for that
            // host and database.
            if (granted.value() == sorted)
                continue;
            // An older installation granted everything: what is not needed is taken back first.
            const QString account = QStringLiteral("'%1'@'%2'").arg(m_names.user, host);
            // An account with no privileges there has nothing to revoke, so only the GRANT runs.
            if (!granted.value().isEmpty())
                if (Status s = exec(
                        QStringLiteral("REVOKE ALL PRIVILEGES ON `%1`.* FROM %2").arg(database, account));
                    !s)
                    return s;
            if (Status s = exec(QStringLiteral("GRANT %1 ON `%2`.* TO %3")
                                    .arg(privileges.join(QStringLiteral(", ")), database, account));
                !s)
                return s;
            say(QStringLiteral("permissões de %1 em %2: %3")
                    .arg(account, database, privileges.join(QStringLiteral(", "))));
        }
    }
    return Status::success();
}

Status Provisioner::ensureTables()
{
    // Only the main and data databases get tables here; web and common are only created.
    const QList<std::pair<QString, const QList<local_schema::Table>*>> databases{
        {m_names.main, &local_schema::mainTables()}, {m_names.data, &local_schema::dataTables()}};
    for (const auto& [database, tables] : databases) {
        for (const local_schema::Table& table : *tables) {
            auto found = count(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                              "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                               {database, table.name});
            if (!found)
                return Status::failure(found.error());
            // A table that exists is never altered, but its indexes are still checked below, so
            // only missing indexes reach it.
            if (found.value() == 0) {
                if (Status s = exec(local_schema::createStatement(database, table)); !s)
                    return s;
                say(QStringLiteral("tabela %1.%2 criada").arg(database, table.name));
            }
            if (Status s = ensureIndexes(database, table); !s)
                return s;
        }
    }
    return Status::success();
}

// Installations provisioned before an index existed get it when provisioning runs again.
Status Provisioner::ensureIndexes(const QString& database, const local_schema::Table& table)
{
    for (const local_schema::Index& index : table.indexes) {
        // STATISTICS has one row per indexed column, so a multi-column index counts above one; any
        // count above zero means it exists.
        auto found = count(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS "
                                          "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? AND INDEX_NAME = ?"),
                           {database, table.name, index.name});
        if (!found)
            return Status::failure(found.error());
        if (found.value() > 0)
            continue;
        if (Status s = exec(local_schema::createIndexStatement(database, table, index)); !s)
            return s;
        say(QStringLiteral("índice %1 de %2.%3 criado").arg(index.name, database, table.name));
    }
    return Status::success();
}

Status Provisioner::ensureForms(const QString& password)
{
    // The forms go in through the template store as the application user, over TCP like the
    // program itself.
    auto port = count(QStringLiteral("SELECT @@port"), {});
    if (!port)
        return Status::failure(port.error());
    auto stored = local::provisionFormsAs(m_keys, QStringLiteral("127.0.0.1:%1").arg(port.value()),
                                          m_names.main, m_names.user, password, m_rootFolder);
    if (!stored)
        return Status::failure(stored.error());
    // A count of 0 means nothing new was stored, and no line is reported.
    if (stored.value() > 0)
        say(QStringLiteral("%1 formulários e modelos de leitura gravados").arg(stored.value()));
    return Status::success();
}

Status Provisioner::ensureLogo()
{
    // The database name is written into the text because it cannot be bound; checkNames has
    // already held it to the table-name rule.
    auto found =
        count(QStringLiteral("SELECT COUNT(*) FROM `%1`.logo WHERE cod = ?").arg(m_names.main), {logoRow});
    if (!found)
        return Status::failure(found.error());
    if (found.value() > 0)
        return Status::success();
    // Both stamp columns take the same moment.
    const QString now = stamp::longStamp();
    // Empty but not null: the screens read a missing logo as an empty picture.
    const QByteArray noLogo("");
    if (Status s = exec(QStringLiteral("INSERT INTO `%1`.logo (cod, nfap, nfar, logopagina, logorela) "
                                       "VALUES (?, ?, ?, ?, ?)")
                            .arg(m_names.main),
                        {logoRow, now, now, noLogo, noLogo});
        !s)
        return s;
    say(QStringLiteral("logotipos iniciais gravados"));
    return Status::success();
}

Status Provisioner::ensureDemoClient(const QString& password)
{
    // Both keys are fetched before any query, so a missing key fails before the client row is read
    // or written.
    auto serverKey = m_keys.blobKey(QStringLiteral("server"));
    auto boleKey = m_keys.blobKey(QStringLiteral("bole"));
    if (!serverKey)
        return Status::failure(serverKey.error());
    if (!boleKey)
        return Status::failure(boleKey.error());
    // With the default names and password p, this is "local\r\ndados_demo1\r\ncorvela\r\np\r\n".
    const QByteArray server = block(m_names.data, m_names.user, password);
    // The web block carries one more line, empty here.
    const QByteArray bole = block(m_names.web, m_names.user, password) + "\r\n";

    QSqlQuery query(m_root);
    query.prepare(
        QStringLiteral("SELECT `server`, bole FROM `%1`.KelumclienteOn WHERE cod = ?").arg(m_names.main));
    query.addBindValue(demoClient);
    if (!query.exec())
        return Status::failure(QStringLiteral("falha no MariaDB: ") + query.lastError().text());
    // No row: the demo client is inserted whole, its two blocks packed with their own keys.
    if (!query.next()) {
        if (Status s = exec(QStringLiteral("INSERT INTO `%1`.KelumclienteOn (cod, nome, atv, caso, v, grupo, "
                                           "`server`, bole, nfa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(m_names.main),
                            {demoClient, QStringLiteral("Escola Demonstração"), QStringLiteral("A"),
                             QStringLiteral("on"), QStringLiteral("n"), QStringLiteral(""),
                             packed::pack(server, serverKey.value()), packed::pack(bole, boleKey.value()),
                             stamp::longStamp()});
            !s)
            return s;
        say(QStringLiteral("cliente %1 criado").arg(demoClient));
        return Status::success();
    }
    // The client stays as the user left it; only blocks that no longer open the databases change.
    auto storedServer = packed::unpack(query.value(0).toByteArray(), serverKey.value(),
                                       QByteArrayLiteral("m"), packed::BlobKind::Settings);
    auto storedBole = packed::unpack(query.value(1).toByteArray(), boleKey.value(), QByteArrayLiteral("m"),
                                     packed::BlobKind::Settings);
    // A block that fails to unpack, for example one packed with another key, counts as changed and
    // is rewritten together with the other block.
    if (storedServer && storedServer.value() == server && storedBole && storedBole.value() == bole)
        return Status::success();
    // Only the two blocks and the nfa stamp change; the name, activity and group keep the user's
    // values.
    if (Status s = exec(
            QStringLiteral("UPDATE `%1`.KelumclienteOn SET `server` = ?, bole = ?, nfa = ? WHERE cod = ?")
                .arg(m_names.main),
            {packed::pack(server, serverKey.value()), packed::pack(bole, boleKey.value()), stamp::longStamp(),
             demoClient});
        !s)
        return s;
    say(QStringLiteral("blocos de conexão do cliente %1 atualizados").arg(demoClient));
    return Status::success();
}

Status Provisioner::ensureMainBlock(const QByteArray& mainKey, const QString& password)
{
    const QByteArray text =
        block(m_names.main, m_names.user, password) + "\r\n" + block(m_names.common, m_names.user, password);
    auto stored = main_block::read(m_rootFolder, mainKey);
    // An equal file is left as it is. A missing, unreadable or different file is written again.
    if (stored && stored.value() == text)
        return Status::success();
    if (Status s = main_block::write(m_rootFolder, mainKey, text); !s)
        return s;
    say(QStringLiteral("bloco principal gravado em ") + main_block::path(m_rootFolder));
    return Status::success();
}

Status Provisioner::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_root);
    // Every statement runs on the root connection, with its values bound rather than written into
    // the text.
    const bool ok = data::execBound(query, sql, values);
    // The statement itself stays out of the message: it may hold the password.
    if (!ok)
        return Status::failure(QStringLiteral("falha no MariaDB: ") + query.lastError().text());
    return Status::success();
}

Result<qint64> Provisioner::count(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_root);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    // A query that returns no row fails too, so a success always carries the first column of the
    // first row.
    if (!query.exec() || !query.next())
        return Result<qint64>::failure(QStringLiteral("falha no MariaDB: ") + query.lastError().text());
    return query.value(0).toLongLong();
}

void Provisioner::say(const QString& line) const
{
    if (m_progress)
        m_progress(line);
}

} // namespace corvela
