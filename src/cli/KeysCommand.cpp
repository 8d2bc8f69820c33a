#include "cli/Commands.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <unistd.h>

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
    // The keys are secrets of the installation: the file is made the owner's alone before its first
    // byte, and a file cut short by a full disk is not left behind.
    QFile shipped(QStringLiteral(":/keys/Corvela.keys"));
    QFile file(path);
    const bool opened =
        shipped.open(QIODevice::ReadOnly) && file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray keys = shipped.readAll();
    if (!opened || file.write(keys) != keys.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        std::fprintf(stderr, "não grava %s: %s\n", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        if (opened)
            file.remove();
        return 1;
    }
    std::fprintf(stderr, "chaves gravadas em %s\n", qUtf8Printable(path));
    return 0;
}

} // namespace corvela::cli
