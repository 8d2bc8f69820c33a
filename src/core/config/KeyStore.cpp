/*
 * Reads the installation's keys from an INI file and answers them by name. load checks that the
 * file exists and parses, then requires every listed blob key and RC4 key; the first one missing
 * or invalid fails the whole load. Maintenance words are optional and copied as found. blobKey
 * gives a key as UTF-8 bytes and cipherKey gives it as text; both fail for a name that was not
 * loaded.
 */
#include "core/config/KeyStore.h"

#include <QFileInfo>
#include <QSettings>

namespace corvela {

const QStringList& KeyStore::blobKeyNames()
{
    static const QStringList names{QStringLiteral("project"), QStringLiteral("help"),
                                   QStringLiteral("report"),  QStringLiteral("main"),
                                   QStringLiteral("server"),  QStringLiteral("bole")};
    return names;
}

const QStringList& KeyStore::cipherKeyNames()
{
    static const QStringList names{QStringLiteral("connection"), QStringLiteral("access")};
    return names;
}

Result<KeyStore> KeyStore::load(const QString& path)
{
    // QSettings reads a missing file as an empty one, so its absence is caught here and reported
    // by path.
    if (!QFileInfo::exists(path))
        return Result<KeyStore>::failure(QStringLiteral("arquivo de chaves ausente: ") + path);
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return Result<KeyStore>::failure(QStringLiteral("arquivo de chaves ilegível: ") + path);
    KeyStore store;
    // Blowfish takes keys of 1 to 56 bytes; a key outside that range could not open any blob.
    for (const QString& name : blobKeyNames()) {
        const QString key = ini.value(QStringLiteral("blob/") + name).toString();
        // The limit counts UTF-8 bytes, not characters: 56 ASCII characters pass, but 29 two-byte
        // characters (58 bytes) fail.
        if (key.isEmpty() || key.toUtf8().size() > 56)
            return Result<KeyStore>::failure(QStringLiteral("chave inválida no arquivo de chaves: blob/") +
                                             name);
        store.m_blob.insert(name, key);
    }
    for (const QString& name : cipherKeyNames()) {
        const QString key = ini.value(QStringLiteral("rc4/") + name).toString();
        if (key.isEmpty())
            return Result<KeyStore>::failure(QStringLiteral("chave inválida no arquivo de chaves: rc4/") +
                                             name);
        store.m_cipher.insert(name, key);
    }
    ini.beginGroup(QStringLiteral("manutencao"));
    // Every key of the group is kept, whatever its name; an absent group leaves no words.
    for (const QString& name : ini.childKeys())
        store.m_maintenance.insert(name, ini.value(name).toString());
    ini.endGroup();
    return store;
}

Result<QByteArray> KeyStore::blobKey(const QString& name) const
{
    const auto it = m_blob.constFind(name);
    if (it == m_blob.cend())
        return Result<QByteArray>::failure(QStringLiteral("chave desconhecida: ") + name);
    return it->toUtf8();
}

Result<QString> KeyStore::cipherKey(const QString& name) const
{
    const auto it = m_cipher.constFind(name);
    if (it == m_cipher.cend())
        return Result<QString>::failure(QStringLiteral("chave desconhecida: ") + name);
    return *it;
}

} // namespace corvela
