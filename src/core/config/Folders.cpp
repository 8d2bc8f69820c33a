#include "core/config/Folders.h"

#include "core/config/RootFolder.h"

#include <QDir>
#include <QFileInfo>

namespace corvela::folders {

QString help()
{
    return rootFolder() + QStringLiteral("Help/");
}

QString client(const QString& clientCode)
{
    return rootFolder() + QStringLiteral("Cliente") + clientCode + u'/';
}

QString backup(const QString& clientCode)
{
    return client(clientCode) + QStringLiteral("Backup") + clientCode + u'/';
}

QString configurationFile()
{
    return rootFolder() + QStringLiteral("Corvela.ini");
}

bool isRootFolder(const QString& directory)
{
    // Compare the real folders, so a symbolic link or a trailing separator does not matter.
    const QString here = QFileInfo(directory).canonicalFilePath();
    const QString root = QFileInfo(rootFolder()).canonicalFilePath();
    return !here.isEmpty() && here == root;
}

} // namespace corvela::folders
