#pragma once

#include <QString>

namespace corvela::folders {

// The fixed layout under the root folder; every path ends with a separator.
QString help();
QString client(const QString& clientCode);
QString backup(const QString& clientCode);
QString configurationFile();

// The program works only from its root folder.
bool isRootFolder(const QString& directory);

} // namespace corvela::folders
