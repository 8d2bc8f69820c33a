/*
 * Holds the installation's and the client's parameter blocks and turns them into connections. The
 * main block is kept enciphered. `conectaKelum` deciphers it, has ParameterBlocks split out the
 * main and common pieces, and connects Main; only after that can `conectaComum` use the common
 * piece. Client blocks arrive through `applyServer` and `applyBole`, or are passed straight to the
 * `conecta` methods, which give them to Connections and open the role. Checks and lookups run
 * through `Connections::exec`, with statements taken from the provider's Dialect where they
 * differ.
 */
#include "core/data/DataModule.h"

#include "core/codecs/PackedBlob.h"
#include "core/data/Dialect.h"
#include "core/data/SqlNames.h"
#include "core/notify/Notifier.h"

#include <QDateTime>
#include <QFile>

namespace corvela::data {

namespace {

// Written over the web password when the web database is switched off. It only has to differ
// from any real password; it guards nothing.
const QString kSpoiltPassword = QStringLiteral("desligado");

} // namespace

DataModule::DataModule(ConnectionSettings settings, Notifier& notifier)
    : m_connections(std::move(settings), notifier), m_blocks(m_connections.cipher())
{
}

DataModule::~DataModule()
{
    // Only the five blocks are wiped here. Connections wipes its own copies in its destructor.
    for (QString* block : {&m_mainBlock, &m_commonBlock, &m_groupBlock, &m_enrolmentBlock, &m_webBlock})
        wipe(*block);
}

Status DataModule::setMainText(const QString& text)
{
    auto enciphered = m_connections.cipher().encipher(text);
    if (!enciphered)
        return Status::failure(enciphered.error());
    // The previous main block is overwritten before the new ciphertext takes its place.
    replaceBlock(m_mainBlock, enciphered.value());
    return Status::success();
}

Status DataModule::loadMainFile(const QString& path, QByteArrayView blobKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("não foi possível ler ") + path);
    // The file is unpacked with the given key, the "m" argument and the settings kind. Its bytes
    // are read as UTF-8 and then enciphered like any main text.
    auto text = packed::unpack(file.readAll(), blobKey, QByteArrayLiteral("m"), packed::BlobKind::Settings);
    if (!text)
        return Status::failure(text.error());
    return setMainText(QString::fromUtf8(text.value()));
}

void DataModule::applyServer(const ServerParts& parts)
{
    // The data block goes straight to Connections, which closes Data if the block changed. The
    // group block is only held here; nothing connects with it until it is passed to
    // `conectaGrupo`.
    m_connections.setBlock(Role::Data, parts.data);
    replaceBlock(m_groupBlock, parts.group);
}

void DataModule::applyBole(const BoleParts& parts)
{
    // Nothing is connected here. The web and enrolment blocks are only held until they are passed
    // to `conectaBoleWeb` and `conectaMatri`.
    replaceBlock(m_webBlock, parts.web);
    replaceBlock(m_enrolmentBlock, parts.enrolment);
    m_siteAddress = parts.siteAddress;
    m_enrolmentChoices = parts.enrolmentChoices;
}

bool DataModule::conectaKelum(bool on)
{
    // Switching off only closes Main. The held main and common blocks stay, so a later call with
    // on reconnects from them.
    if (!on) {
        m_connections.close(Role::Main);
        return false;
    }
    auto text = m_connections.cipher().decipher(m_mainBlock);
    // A main block that cannot be deciphered, or is empty, fails quietly with no notice shown.
    if (!text || text.value().isEmpty())
        return false;
    auto parts = m_blocks.main(text.value());
    // If the text cannot be split into its main and common pieces, nothing held changes.
    if (!parts)
        return false;
    m_connections.setBlock(Role::Main, parts.value().main);
    replaceBlock(m_commonBlock, parts.value().common);
    // The busy notice appears before `conecta`, whose probe then reports its progress while it
    // waits.
    m_connections.notifier().aviso(
        {Notice::Busy, QStringLiteral("espere conectar Kelum..."), Notice::UntilReplaced});
    return m_connections.conecta(Role::Main);
}

bool DataModule::conectaComum()
{
    // Common depends on `conectaKelum` having stored the common block; before that, this fails
    // with a short error notice.
    if (m_commonBlock.isEmpty()) {
        m_connections.notifier().aviso(
            {Notice::Error, QStringLiteral("conexão comum não definida"), Notice::ShortRead});
        return false;
    }
    m_connections.setBlock(Role::Common, m_commonBlock);
    return m_connections.conecta(Role::Common);
}

bool DataModule::conectaGrupo(const QString& block)
{
    m_connections.setBlock(Role::Group, block);
    return m_connections.conecta(Role::Group);
}

bool DataModule::conectaMatri(const QString& block)
{
    m_connections.setBlock(Role::Enrolment, block);
    // The choices are cleared first. A block that fails to decipher, or has fewer than five lines,
    // therefore leaves the chooser empty, and the connection is still attempted.
    m_enrolmentChoices.clear();
    if (auto text = m_connections.cipher().decipher(block)) {
        const QStringList lines = blockLines(text.value());
        if (lines.size() >= 5)
            m_enrolmentChoices = ParameterBlocks::enrolmentChoices(lines.at(4));
    }
    return m_connections.conecta(Role::Enrolment);
}

bool DataModule::conectaBoleWeb(bool on, const QString& block, const QString& clientCode)
{
    if (!on) {
        m_connections.close(Role::Web);
        // A block that cannot take the spoilt password is dropped instead: either way it cannot
        // reconnect.
        if (m_connections.hasBlock(Role::Web) && !m_connections.replacePassword(Role::Web, kSpoiltPassword))
            m_connections.setBlock(Role::Web, QString());
        return false;
    }
    m_connections.notifier().aviso(
        {Notice::Waiting, QStringLiteral("conectando boletim Web"), Notice::UntilReplaced});
    m_connections.setBlock(Role::Web, block);
    if (!m_connections.conecta(Role::Web))
        return false;
    // The tables are checked once per client code. Success records the code, so reconnecting the
    // same client skips the check; a failure shows a short error and is tried again on the next
    // connect. Either way the web database counts as open.
    if (clientCode != m_webTablesChecked) {
        const Status tables = ensureWebTables(clientCode);
        if (tables)
            m_webTablesChecked = clientCode;
        else
            m_connections.notifier().aviso({Notice::Error, tables.error(), Notice::ShortRead});
    }
    return true;
}

Status DataModule::ensureWebTables(const QString& clientCode)
{
    const Dialect& dialect = dialectFor(m_connections.settings().role(Role::Web).provider);
    for (const char* suffix : {"Pb", "Pc"}) {
        // For client code 123 the tables are C123Pb and C123Pc. Each name passes through
        // `tableName`, and a failure there stops the loop.
        auto table = tableName(u'C' + clientCode + QLatin1String(suffix));
        if (!table)
            return Status::failure(table.error());
        auto exists = tableExists(Role::Web, table.value());
        if (!exists)
            return Status::failure(exists.error());
        // An existing table is left as it is and only a missing one is created. The first failure
        // ends the loop, and any table made before it stays.
        if (exists.value())
            continue;
        auto created = m_connections.exec(Role::Web, dialect.createWebTableStatement(table.value()));
        if (!created)
            return Status::failure(created.error());
    }
    return Status::success();
}

bool DataModule::verificaConexao(const QString& name)
{
    m_connections.conecta(name == QLatin1String("Dados") ? Role::Data : Role::Main);
    // Up to three tries, each through `exec`, which may reopen the role itself after a lost link.
    // The first query that succeeds returns true.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (m_connections.exec(Role::Data, QStringLiteral("select now()")))
            return true;
    return false;
}

bool DataModule::verificaDB(const QString& table)
{
    auto name = tableName(table);
    if (!name)
        return false;
    return m_connections
        .exec(Role::Data, QStringLiteral("select * from ") + name.value() + QStringLiteral(" where 1<>1"))
        .ok();
}

Result<bool> DataModule::tableExists(Role role, const QString& table)
{
    const Dialect& dialect = dialectFor(m_connections.settings().role(role).provider);
    // The table name is bound as a value, so the dialect's statement looks it up rather than
    // naming it in the SQL.
    auto answer = m_connections.exec(role, dialect.tableExistsStatement(), {table});
    if (!answer)
        return Result<bool>::failure(answer.error());
    return dialect.tableFound(answer.value());
}

Result<QStringList> DataModule::carregaComboMatri(const QString& filter)
{
    const Dialect& dialect = dialectFor(m_connections.settings().role(Role::Enrolment).provider);
    auto query = m_connections.exec(Role::Enrolment, dialect.enrolmentTablesStatement());
    if (!query)
        return Result<QStringList>::failure(query.error());
    QStringList names;
    while (query.value().next()) {
        // Column 1 of each row holds the table name, and every "_ft" in it is removed before
        // filtering. Example: filter "alu" on "alunos_ft" keeps "alunos". An empty filter keeps
        // every name.
        QString name = query.value().value(1).toString();
        name.remove(QLatin1String("_ft"));
        if (name.contains(filter, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QString DataModule::pegadataweb()
{
    auto query = m_connections.exec(Role::Main, QStringLiteral("select now() as data"));
    // A failed query, or one that returns no row, gives "erro". Otherwise the first column, read
    // as a date-time, is formatted to seconds.
    if (!query || !query.value().next())
        return QStringLiteral("erro");
    return query.value().value(0).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace corvela::data
