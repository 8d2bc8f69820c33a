#include "Commands.h"
#include "config/KeyStore.h"
#include "config/RootFolder.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace corvela::cli {

Result<QByteArray> installedKey(const QString& name)
{
    auto store = KeyStore::load(rootFolder() + KeyStore::fileName());
    if (!store)
        return Result<QByteArray>::failure(store.error() + QStringLiteral(" (corvela-cli keys init)"));
    return store.value().blobKey(name);
}

int keys(const QStringList& args)
{
    if (args != QStringList{QStringLiteral("init")})
        return usage(QStringLiteral("corvela-cli keys init"));
    const QString root = rootFolder();
    const QString path = root + KeyStore::fileName();
    if (QFile::exists(path))
        return 0;
    if (!QDir().mkpath(root)) {
        std::fprintf(stderr, "não cria a pasta %s\n", qUtf8Printable(root));
        return 1;
    }
    // The keys are secrets of the installation: only its owner reads the file.
    if (!QFile::copy(QStringLiteral(":/keys/Corvela.keys"), path) ||
        !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        std::fprintf(stderr, "não grava %s\n", qUtf8Printable(path));
        return 1;
    }
    std::fprintf(stderr, "chaves gravadas em %s\n", qUtf8Printable(path));
    return 0;
}

} // namespace corvela::cli
