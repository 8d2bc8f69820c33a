/*
 * Holds copies of the local installation, client and blob keys, with references to the data module
 * and the keys file. connected() builds one from a start sequence, taking the project and report
 * keys up front. toldThrough() copies the context with only the notifier replaced. key() answers
 * any other blob key through the keys file.
 */
#include "core/context/InstallationContext.h"

#include "core/config/KeyStore.h"

namespace corvela {

InstallationContext::InstallationContext(const LocalInstallation& local, data::DataModule& module,
                                         ClientInfo client, BlobKeys keys, const KeyStore* keyFile)
    : m_local(local), m_module(module), m_client(std::move(client)), m_keys(std::move(keys)),
      m_keyFile(keyFile)
{
}

InstallationContext InstallationContext::connected(const StartSequence& sequence)
{
    const KeyStore* keyFile = sequence.keys();
    // A missing keys file or missing key yields empty bytes rather than a failure; key() can still
    // report why later.
    const auto blobKey = [keyFile](const QString& name) {
        if (!keyFile)
            return QByteArray();
        auto key = keyFile->blobKey(name);
        return key ? key.value() : QByteArray();
    };
    // dataModule() is dereferenced without a check, so the sequence must have opened its module
    // before this call.
    return InstallationContext(sequence.local(), *sequence.dataModule(), sequence.client(),
                               {blobKey(QStringLiteral("project")), blobKey(QStringLiteral("report"))},
                               keyFile);
}

InstallationContext InstallationContext::toldThrough(Notifier& notifier) const
{
    return InstallationContext({m_local.settings, notifier, m_local.rootFolder}, m_module, m_client, m_keys,
                               m_keyFile);
}

Result<QByteArray> InstallationContext::key(const QString& name) const
{
    if (!m_keyFile)
        return Result<QByteArray>::failure(
            QStringLiteral("As chaves da instalação não foram lidas (%1)").arg(KeyStore::fileName()));
    return m_keyFile->blobKey(name);
}

} // namespace corvela
