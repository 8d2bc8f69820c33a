/*
 * Takes the installation from a stored client code to an open project. connectMain starts the
 * local server when configured, loads the key store and the main block into a data module, then
 * opens the main database. conectar looks the code up there, applies that client's server and bole
 * blobs, connects the data database, loads the logos and, in group mode, connects the group.
 * iniciar then checks the data connection and reads the last project from the catalogue. The key
 * store, local server and data module are built once and reused, so conectar and switchClient can
 * run again after a failure.
 */
#include "core/startup/StartSequence.h"

#include "core/config/Folders.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/DataModule.h"
#include "core/local/LocalServer.h"
#include "core/local/MainBlockFile.h"
#include "core/notify/Notifier.h"
#include "core/project/CatalogueRow.h"
#include "core/startup/ClientCodeEntry.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace corvela {

// m_settings and m_notifier refer into m_local, which is declared first and so is already built
// when they bind; they stay valid as long as this object lives.
StartSequence::StartSequence(LocalInstallation local)
    : m_local(std::move(local)), m_settings(m_local.settings), m_notifier(m_local.notifier)
{
}

StartSequence::~StartSequence() = default;

void StartSequence::setStatusReporter(std::function<void(const QString&)> reporter)
{
    // Kept even before the module exists, so prepare can hand it to the connections it creates;
    // when the module already exists it is passed on at once.
    m_statusReporter = std::move(reporter);
    if (m_module)
        m_module->connections().setStatusReporter(m_statusReporter);
}

QString StartSequence::storedCodeText() const
{
    // The screen text is the code usableStoredCode keeps, followed by two spaces and the "fr"
    // setting when that is set: code "1234" with fr "B" gives "1234  B", and an empty fr gives
    // "1234".
    const QString code =
        ClientCodeEntry::usableStoredCode(m_settings.text(Settings::general(), QStringLiteral("codigo")));
    const QString unit = m_settings.text(Settings::general(), QStringLiteral("fr"));
    return unit.isEmpty() ? code : code + QStringLiteral("  ") + unit;
}

StartSequence::Outcome StartSequence::fail(const QString& message, Notice::Span span, Outcome outcome)
{
    // Shared exit for conectar: shows the message as an error notice with the given span and
    // returns the outcome, Failed unless another is passed.
    m_notifier.aviso({Notice::Error, message, span});
    return outcome;
}

Status StartSequence::startLocalServer()
{
    // Nothing is started unless "servidor" is exactly "local"; any other value means the main
    // database is reached elsewhere.
    if (m_settings.text(Settings::general(), QStringLiteral("servidor")) != u"local")
        return Status::success();
    // Built on the first call from the root folder and the "portaLocal" port, then kept, so later
    // calls reuse the same server object.
    if (!m_localServer)
        m_localServer = std::make_unique<LocalServer>(
            rootFolder(), m_settings.number(Settings::general(), QStringLiteral("portaLocal")));
    // Also a server someone else started: this program becomes one of its users, so that it is not
    // stopped under it.
    if (!m_localServer->isRunning())
        m_notifier.aviso(
            {Notice::Progress, QStringLiteral("iniciando servidor local..."), Notice::UntilReplaced});
    return m_localServer->start(LocalServer::Keep::WhileUsed);
}

Status StartSequence::prepare()
{
    // A module already present means the keys and the main block were loaded, so repeated
    // connectMain calls skip all of this.
    if (m_module)
        return Status::success();
    auto keys = KeyStore::load(rootFolder() + KeyStore::fileName());
    if (!keys)
        return Status::failure(keys.error());
    // The keys are stored before the module is built; when loadMainFile fails, the next call reads
    // the key file again and replaces them.
    m_keys = std::make_unique<KeyStore>(std::move(keys).value());
    auto cipherKey = m_keys->cipherKey(QStringLiteral("connection"));
    auto mainKey = m_keys->blobKey(QStringLiteral("main"));
    // Both the "connection" cipher key and the "main" blob key are required; missing either stops
    // before any module is built.
    if (!cipherKey || !mainKey)
        return Status::failure(QStringLiteral("chaves incompletas"));
    auto module = std::make_unique<data::DataModule>(
        data::ConnectionSettings::fromSettings(m_settings, cipherKey.value()), m_notifier);
    module->connections().setStatusReporter(m_statusReporter);
    // The wait between connection attempts, in milliseconds, comes from the "esperaConexao"
    // setting.
    module->connections().setPollInterval(
        std::chrono::milliseconds(m_settings.number(Settings::general(), QStringLiteral("esperaConexao"))));
    const Status loaded = module->loadMainFile(main_block::path(rootFolder()), mainKey.value());
    if (!loaded)
        return loaded;
    // Only a module whose main file loaded is kept; on failure it is dropped and m_module stays
    // null, so the next call runs prepare in full.
    m_module = std::move(module);
    return Status::success();
}

Status StartSequence::connectMain()
{
    // Each step stops at the first failure: local server, then keys and module, then the main
    // connection.
    if (const Status server = startLocalServer(); !server)
        return server;
    if (const Status ready = prepare(); !ready)
        return ready;
    m_notifier.aviso({Notice::Progress, QStringLiteral("Conecta Kelum ..."), Notice::UntilReplaced});
    // A false result from conectaKelum becomes a fixed failure message instead of the module's
    // own.
    if (!m_module->conectaKelum(true))
        return Status::failure(QStringLiteral("Não conecta registro Kelum"));
    return Status::success();
}

Result<QList<ClientEntry>> StartSequence::clients()
{
    using R = Result<QList<ClientEntry>>;
    m_notifier.aviso({Notice::Waiting, QStringLiteral("espere abrir clientes"), Notice::UntilReplaced});
    if (const Status main = connectMain(); !main)
        return R::failure(main.error());
    auto q =
        m_module->exec(data::Role::Main,
                       QStringLiteral("select cod, nome from KelumclienteOn where atv = 'A' and caso = 'on' "
                                      "order by nome"));
    if (!q)
        return R::failure(q.error());
    QList<ClientEntry> list;
    // Each row becomes column 0 as code and column 1 as name, already in name order; a query with
    // no rows gives an empty list, not a failure.
    while (q.value().next())
        list.append({q.value().value(0).toString(), q.value().value(1).toString()});
    return list;
}

StartSequence::Outcome StartSequence::switchClient(const QString& code)
{
    // Both settings get the new code before verifying, because conectar reads the code from
    // settings; a failed verification leaves the new code stored.
    m_settings.setText(Settings::general(), QStringLiteral("ultimocliente"), code);
    m_settings.setText(Settings::general(), QStringLiteral("codigo"), code);
    // Cleared here because conectar replaces m_client only after the new code is found; an earlier
    // failure keeps the previous client's other fields but not its logos.
    m_client.logos = ClientLogos{};
    if (m_module)
        m_module->conectaBoleWeb(false, {}, code);
    return conectar();
}

StartSequence::Outcome StartSequence::conectar()
{
    const QString code =
        ClientCodeEntry::usableStoredCode(m_settings.text(Settings::general(), QStringLiteral("codigo")));
    // An incomplete code connects nothing: a lingering notice asks for it and NeedCode is
    // returned.
    if (!ClientCodeEntry::isComplete(code)) {
        m_notifier.aviso({Notice::Waiting, QStringLiteral("digite código de cliente"), Notice::Linger});
        return Outcome::NeedCode;
    }

    m_notifier.aviso({Notice::Progress, QStringLiteral("verifica cliente..."), Notice::UntilReplaced});
    if (const Status main = connectMain(); !main)
        return fail(main.error(), Notice::ShortRead);

    auto record = m_module->exec(
        data::Role::Main,
        QStringLiteral("select cod, nome, v, grupo, server, bole from KelumclienteOn where cod = ?"), {code});
    if (!record)
        return fail(QStringLiteral("Não conecta registro Kelum"), Notice::ShortRead);
    QSqlQuery& row = record.value();
    // No row means the code is not registered; UnknownClient is kept apart from Failed so the
    // caller can ask for another code.
    if (!row.next())
        return fail(QStringLiteral("Cliente cod ") + code + QStringLiteral(" não reconhecido"),
                    Notice::ShortRead, Outcome::UnknownClient);

    // Reset only once the client is known, so every earlier failure leaves the previous client in
    // place.
    m_client = ClientInfo{};
    m_client.code = code;
    m_client.name = row.value(1).toString();
    // Authorisation is required unless column v is exactly "n"; an empty or null value therefore
    // still requires it.
    m_client.authRequired = row.value(2).toString() != u"n";
    m_client.group = row.value(3).toString().trimmed();
    m_settings.setText(Settings::general(), QStringLiteral("grupo"), m_client.group);
    // The "ledgrupo" flag mirrors group mode: true exactly when the trimmed group is not empty.
    m_settings.setFlag(Settings::general(), QStringLiteral("ledgrupo"), !m_client.group.isEmpty());

    m_notifier.aviso({Notice::Progress, QStringLiteral("Verifica Conexões .."), Notice::UntilReplaced});
    auto serverKey = m_keys->blobKey(QStringLiteral("server"));
    auto boleKey = m_keys->blobKey(QStringLiteral("bole"));
    // The server blob in column 4 must open with the "server" key and is applied before the data
    // role connects; when it cannot be opened, verification stops.
    auto server = m_module->blocks().serverBlob(row.value(4).toByteArray(), serverKey.value());
    if (!server)
        return fail(QStringLiteral("não conecta Cliente"), Notice::Stay);
    m_module->applyServer(server.value());
    // The bole blob in column 5 is optional: when it cannot be opened, the step is skipped and
    // verification goes on.
    auto bole = m_module->blocks().boleBlob(row.value(5).toByteArray(), boleKey.value());
    if (bole)
        m_module->applyBole(bole.value());
    if (!m_module->conecta(data::Role::Data))
        return fail(QStringLiteral("não conecta Cliente"), Notice::Stay);

    auto logos = ClientLogos::load(*m_module, code, rootFolder());
    // A logo load failure does not stop verification; the logos simply stay empty.
    if (logos)
        m_client.logos = logos.value();

    // Only in group mode, with the module's group block; failure names the group in a short
    // notice.
    if (!m_client.group.isEmpty() && !m_module->conectaGrupo(m_module->groupBlock()))
        return fail(QStringLiteral("não conecta grupo ") + m_client.group, Notice::Glance);

    m_notifier.aviso({Notice::Progress, QStringLiteral("Verificado ok"), Notice::ShortRead});
    // Writes back the code as usableStoredCode returned it, which can differ from the raw text
    // stored before.
    m_settings.setText(Settings::general(), QStringLiteral("codigo"), code);
    return Outcome::Verified;
}

bool StartSequence::iniciar()
{
    m_notifier.aviso({Notice::Waiting, QStringLiteral("carregando projetos"), Notice::UntilReplaced});
    // The client folder is created before the connection check, so it exists even when iniciar
    // returns false.
    QDir().mkpath(folders::client(m_client.code));
    // Without a module, that is before conectar has prepared one, or with the "Dados" connection
    // down, iniciar fails; project problems after this point still return true.
    if (!m_module || !m_module->verificaConexao(QStringLiteral("Dados"))) {
        m_notifier.aviso({Notice::Error, QStringLiteral("não conecta Cliente"), Notice::ShortRead});
        return false;
    }
    conectarProjeto();
    return true;
}

void StartSequence::conectarProjeto()
{
    // The last opened project's name and reference are kept per client, in that client's settings
    // section.
    const QString section = Settings::client(m_client.code);
    m_project = ProjectStart{};
    m_project.name = m_settings.text(section, QStringLiteral("Ultimoaberto"));
    m_project.reference = m_settings.text(section, QStringLiteral("UltimoabertoR"));

    // The query runs even with an empty reference; succeeding is what marks the catalogue open.
    auto q = m_module->exec(data::Role::Data,
                            QStringLiteral("select ") + project::catalogueColumns() +
                                QStringLiteral(" from wwwKelumprojeto where projr = ?"),
                            {m_project.reference});
    if (!q) {
        m_notifier.aviso({Notice::Error, QStringLiteral("não conectou projeto"), Notice::ShortRead});
        return;
    }
    m_project.catalogueOpen = true;
    // With no stored reference the catalogue is open but no project is offered.
    if (m_project.reference.isEmpty())
        return;
    const QList<project::CatalogueRow> rows = project::catalogueRows(q.value());
    // The last project counts only when the first matching row has atv "A"; no row or any other
    // value clears both stored entries so it is not offered again.
    const bool active = !rows.isEmpty() && rows.first().atv == u"A";
    if (!active) {
        m_settings.setText(section, QStringLiteral("Ultimoaberto"), {});
        m_settings.setText(section, QStringLiteral("UltimoabertoR"), {});
        m_project.name.clear();
        m_project.reference.clear();
        m_notifier.aviso(
            {Notice::ActionNeeded, QStringLiteral("precisa ativar algum projeto"), Notice::Read});
        return;
    }
    // Whether the last project is offered at all depends on the "LembrarUlt" configuration flag.
    m_project.offerLastProject = m_settings.flag(Settings::config(), QStringLiteral("LembrarUlt"));
    m_notifier.aviso(
        {Notice::Progress, QStringLiteral("conectou projeto ") + m_project.name, Notice::ShortRead});
}

} // namespace corvela
