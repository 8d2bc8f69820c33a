#include "core/common/SaveFile.h"

#include <QSaveFile>

namespace corvela {

Status saveWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write shows in what write() returns: flushing a buffer at commit
    // would not report it.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() &&
        file.commit())
        return Status::success();
    const QString why =
        file.error() == QFileDevice::NoError ? QStringLiteral("disco cheio") : file.errorString();
    return Status::failure(QStringLiteral("não foi possível gravar ") + path + QStringLiteral(": ") + why);
}

} // namespace corvela
