/*
 * Reads and writes the installation's main block file under the root folder. read unpacks the
 * whole file with the given key as a settings blob. write packs the text with the key and replaces
 * the file through a QSaveFile, so a reader finds either the old file or the new one, never half
 * of one.
 */
#include "core/local/MainBlockFile.h"

#include "core/codecs/PackedBlob.h"

#include <QFile>
#include <QSaveFile>

namespace corvela::main_block {

QString path(const QString& rootFolder)
{
    // The name is appended directly, so rootFolder must already end with a separator.
    return rootFolder + QStringLiteral("Corvela.main");
}

Result<QByteArray> read(const QString& rootFolder, QByteArrayView key)
{
    QFile file(path(rootFolder));
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(QStringLiteral("não lê ") + file.fileName());
    auto text = packed::unpack(file.readAll(), key, QByteArrayLiteral("m"), packed::BlobKind::Settings);
    if (!text)
        return Result<QByteArray>::failure(
            QStringLiteral("%1 ilegível: %2").arg(file.fileName(), text.error()));
    return text;
}

Status write(const QString& rootFolder, QByteArrayView key, const QByteArray& text)
{
    QSaveFile file(path(rootFolder));
    // The permissions go on before the first byte is written.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Status::failure(QStringLiteral("não grava ") + file.fileName());
    const QByteArray blob = packed::pack(text, key);
    if (file.write(blob) != blob.size() || !file.commit())
        return Status::failure(QStringLiteral("não grava ") + file.fileName());
    return Status::success();
}

} // namespace corvela::main_block
