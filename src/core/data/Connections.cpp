/*
 * Manages one named connection per role. `setBlock` holds a role's enciphered block, `params`
 * deciphers it into host, port and credentials, `prepare` binds those to a named QSqlDatabase, and
 * `conecta` opens it once a probe has reached the server. `exec` runs statements through `run`. On
 * a lost link, `recover` flags the role, marks its transaction lost, warns the operator and
 * reopens Data or Main, and `exec` repeats only reads made outside a transaction. The `m_lost`
 * flags let `run` reopen a role that was left closed after a lost link.
 */
#include "core/data/Connections.h"

#include "core/data/BoundStatement.h"
#include "core/data/ConnectProbe.h"
#include "core/data/DataTransaction.h"
#include "core/data/DriverSetup.h"
#include "core/data/LostLink.h"
#include "core/notify/Notifier.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>

namespace corvela::data {

namespace {

QSqlDatabase database(Role role)
{
    // The second argument false looks the connection up without opening it, so checks such as
    // `isOpen` never start a connection attempt; a name not yet added gives an invalid, closed
    // database.
    return QSqlDatabase::database(connectionName(role), false);
}

} // namespace

Connections::Connections(ConnectionSettings settings, Notifier& notifier)
    : m_settings(std::move(settings)), m_cipher(m_settings.cipherKey), m_notifier(notifier)
{
}

Connections::~Connections()
{
    for (Role role : allRoles) {
        // Each role's held block is overwritten before its connection is closed and removed.
        wipe(m_blocks[roleIndex(role)]);
        close(role);
        if (QSqlDatabase::contains(connectionName(role)))
            QSqlDatabase::removeDatabase(connectionName(role));
    }
}

void Connections::setBlock(Role role, const QString& enciphered)
{
    QString& held = m_blocks[roleIndex(role)];
    // An identical block returns early, so an open connection is not dropped without need.
    if (held == enciphered)
        return;
    close(role);
    replaceBlock(held, enciphered);
}

Status Connections::replacePassword(Role role, const QString& password)
{
    auto text = m_cipher.decipher(m_blocks[roleIndex(role)]);
    if (!text)
        return Status::failure(text.error());
    QStringList lines = blockLines(text.value());
    while (lines.size() < 4)
        lines.append(QString());
    lines[3] = password;
    auto enciphered = m_cipher.encipher(joinLines(lines));
    if (!enciphered)
        return Status::failure(enciphered.error());
    setBlock(role, enciphered.value());
    return Status::success();
}

Result<ConnectionParams> Connections::params(Role role) const
{
    const QString& held = m_blocks[roleIndex(role)];
    // An empty block means the role has none, so this fails before any deciphering is tried.
    if (held.isEmpty())
        return Result<ConnectionParams>::failure(QStringLiteral("conexão não definida: ") +
                                                 connectionName(role));
    auto text = m_cipher.decipher(held);
    if (!text)
        return Result<ConnectionParams>::failure(text.error());
    return connectionParams(text.value(), m_settings.role(role).provider, m_settings.localPort);
}

bool Connections::isOpen(Role role) const
{
    return database(role).isOpen();
}

void Connections::close(Role role)
{
    QSqlDatabase db = database(role);
    if (db.isOpen())
        db.close();
}

QSqlDatabase Connections::prepare(Role role, const ConnectionParams& params)
{
    const RoleSettings& settings = m_settings.role(role);
    const QString name = connectionName(role);
    // A role may change provider between uses; the named connection must have the right driver.
    if (QSqlDatabase::contains(name) && database(role).driverName() != driverName(settings.provider))
        QSqlDatabase::removeDatabase(name);
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? database(role)
                          : QSqlDatabase::addDatabase(driverName(settings.provider), name);
    // Closed before it is reconfigured, because new settings on an open connection would apply
    // only at its next open.
    db.close();
    configure(db, settings, params);
    return db;
}

bool Connections::openPrepared(Role role, QSqlDatabase& db)
{
    const bool opened = db.open();
    // A successful open clears the lost flag, so `run` stops reopening the role on its own.
    if (opened)
        m_lost[roleIndex(role)] = false;
    return opened;
}

bool Connections::open(Role role)
{
    auto p = params(role);
    if (!p)
        return false;
    QSqlDatabase db = prepare(role, p.value());
    return openPrepared(role, db);
}

bool Connections::conecta(Role role)
{
    // A role that is already open returns at once, without deciphering or probing.
    if (isOpen(role))
        return true;
    auto p = params(role);
    if (!p)
        return false;
    QElapsedTimer clock;
    clock.start();
    // Made here before the probe starts, so the driver is loaded and set up by this thread and
    // stays alive while the probe's own one comes and goes.
    QSqlDatabase db = prepare(role, p.value());
    const ProbeOutcome probe = probeServer(m_settings.role(role), p.value(), m_pollInterval, m_report);
    // The real open is tried only after the probe has reached the server. If the probe gives up,
    // `db` stays closed and no blocking open is attempted.
    const bool opened = probe.reached && openPrepared(role, db);
    // Example: a wait of 900 ms over 3 polls reports "900 ms 3x".
    m_report(QString::number(clock.elapsed()) + QStringLiteral(" ms ") + QString::number(probe.attempts) +
             u'x');
    return opened;
}

Result<QSqlQuery> Connections::run(Role role, const QString& sql, const QVariantList& bindings,
                                   bool& lostLink)
{
    lostLink = false;
    // A closed role is reopened directly only when `recover` flagged it lost. One never opened, or
    // closed on purpose, fails with "conexão fechada".
    if (!isOpen(role) && !(m_lost[roleIndex(role)] && open(role)))
        return Result<QSqlQuery>::failure(QStringLiteral("conexão fechada: ") + connectionName(role));
    QSqlQuery query(database(role));
    const bool done = execBound(query, sql, bindings);
    if (done)
        return query;
    // Only errors classed as a lost link set the flag; any other failure returns without recovery.
    lostLink = isLostLink(query.lastError());
    return Result<QSqlQuery>::failure(query.lastError().text());
}

Result<QSqlQuery> Connections::exec(Role role, const QString& sql, const QVariantList& bindings)
{
    // While a transaction on this connection is marked lost, every statement fails here before
    // reaching the server.
    if (transactionLost(connectionName(role)))
        return Result<QSqlQuery>::failure(QStringLiteral("transação perdida com a conexão: ") +
                                          connectionName(role));
    bool lostLink = false;
    auto first = run(role, sql, bindings, lostLink);
    // A success, or an ordinary failure, is returned as it is; only a lost link goes on to
    // recovery.
    if (first || !lostLink)
        return first;
    recover(role);
    // A write may have reached the server before the link broke; a read inside a transaction would
    // run on the new link outside the transaction that died with the old one.
    if (!isRead(sql) || transactionOpen(connectionName(role)))
        return first;
    // The single retry: if it fails again, that second result is returned and no further recovery
    // happens.
    return run(role, sql, bindings, lostLink);
}

void Connections::recover(Role role)
{
    // The flag is set first, so `run` can still reopen the role on its next use even if the reopen
    // below fails.
    m_lost[roleIndex(role)] = true;
    markTransactionLost(connectionName(role));
    close(role);
    // Common, Enrolment and Web lose their link without a dialog; Main and Group share one warning
    // text.
    if (role == Role::Data)
        m_notifier.avisoModal(QStringLiteral("perdeu conexão dados"), QStringLiteral("Atenção"));
    else if (role == Role::Main || role == Role::Group)
        m_notifier.avisoModal(QStringLiteral("perdeu conexão Kelum"), QStringLiteral("Atenção"));
    // Data and Main come back at once (a failure here is left to their next use); the group and
    // the optional services reopen on their next use.
    if (role == Role::Data || role == Role::Main)
        open(role);
}

} // namespace corvela::data
