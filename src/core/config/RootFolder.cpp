/*
 * Takes CORVELA_ROOT or the home default, resolves it against the current directory and cleans it,
 * so the result always ends in one "/".
 */
#include "core/config/RootFolder.h"

#include <QDir>

namespace corvela {

QString rootFolder()
{
    QString root = qEnvironmentVariable("CORVELA_ROOT");
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/( Tarnu Sistemas )/Corvela/");
    root = QDir::cleanPath(QDir(root).absolutePath());
    return root.endsWith(u'/') ? root : root + u'/';
}

} // namespace corvela
