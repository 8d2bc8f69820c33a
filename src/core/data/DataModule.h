#pragma once

#include "core/common/Result.h"
#include "core/data/Connections.h"
#include "core/data/ParameterBlocks.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace corvela::data {

// The connection service the program starts with: takes the parameter blocks of the
// installation and of the client, opens each database when asked, and answers the checks the
// screens make on them. Blocks are held enciphered and overwritten when the module goes.
class DataModule
{
public:
    DataModule(ConnectionSettings settings, Notifier& notifier);
    ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    Connections& connections() { return m_connections; }
    const ParameterBlocks& blocks() const { return m_blocks; }

    // The installation's main block: the deciphered text, or the packed file Corvela.main.
    Status setMainText(const QString& text);
    Status loadMainFile(const QString& path, QByteArrayView blobKey);
    // The blocks of the client record: "server" gives the data role and the group block, "bole"
    // the web, report-card site and enrolment pieces.
    void applyServer(const ServerParts& parts);
    void applyBole(const BoleParts& parts);

    const QString& commonBlock() const { return m_commonBlock; }
    const QString& groupBlock() const { return m_groupBlock; }
    const QString& enrolmentBlock() const { return m_enrolmentBlock; }
    const QString& webBlock() const { return m_webBlock; }
    bool hasWebDatabase() const { return !m_webBlock.isEmpty(); }
    const QString& siteAddress() const { return m_siteAddress; }
    const QStringList& enrolmentChoices() const { return m_enrolmentChoices; }

    bool conecta(Role role) { return m_connections.conecta(role); }
    // Off closes the main server; on connects it from the main block and keeps its common block.
    bool conectaKelum(bool on);
    bool conectaComum();
    bool conectaGrupo(const QString& block);
    // Also refills the enrolment chooser from line 5 of the block.
    bool conectaMatri(const QString& block);
    // On connects the web database and, once per client, makes sure its two tables exist. Off
    // closes it and spoils the held password, so it cannot come back until a block is applied.
    // Returns whether the web database is open afterwards.
    bool conectaBoleWeb(bool on, const QString& block, const QString& clientCode);

    // "Dados" opens the data database, any other name the main one; then asks the data database
    // for the time, up to three times.
    bool verificaConexao(const QString& name);
    // Whether a table of the data database can be read.
    bool verificaDB(const QString& table);
    Result<bool> tableExists(Role role, const QString& table);
    // The enrolment tables without their "_ft", those containing filter (any case).
    Result<QStringList> carregaComboMatri(const QString& filter);
    // The main server's clock as text, or "erro".
    QString pegadataweb();

    Result<QSqlQuery> exec(Role role, const QString& sql, const QVariantList& bindings = {})
    {
        return m_connections.exec(role, sql, bindings);
    }

private:
    Status ensureWebTables(const QString& clientCode);

    Connections m_connections;
    ParameterBlocks m_blocks;
    QString m_mainBlock;
    QString m_commonBlock;
    QString m_groupBlock;
    QString m_enrolmentBlock;
    QString m_webBlock;
    QString m_siteAddress;
    QStringList m_enrolmentChoices;
    // The client whose web tables were last made sure of.
    QString m_webTablesChecked;
};

} // namespace corvela::data
