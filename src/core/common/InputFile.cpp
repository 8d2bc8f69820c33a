#include "core/common/InputFile.h"

#include <QFile>

#include <sys/stat.h>

namespace corvela {

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

Result<QByteArray> readInputFile(const QString& path, qint64 maxBytes)
{
    using R = Result<QByteArray>;
    // Asked before opening: opening a FIFO for reading would wait for a writer.
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return R::failure(QStringLiteral("não abre ") + path + QStringLiteral(": arquivo não encontrado"));
    if (!S_ISREG(info.st_mode))
        return R::failure(path + QStringLiteral(" não é um arquivo comum"));
    if (qint64(info.st_size) > maxBytes)
        return R::failure(path + QStringLiteral(" tem ") + megabytes(info.st_size) +
                          QStringLiteral("; o limite é ") + megabytes(maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("não abre ") + path + QStringLiteral(": ") + file.errorString());
    // One byte more than the size looked at tells a file that grew meanwhile; nothing beyond is read.
    QByteArray bytes = file.read(qint64(info.st_size) + 1);
    if (bytes.size() > qint64(info.st_size))
        return R::failure(path + QStringLiteral(" mudou durante a leitura"));
    if (file.error() != QFileDevice::NoError)
        return R::failure(QStringLiteral("não lê ") + path + QStringLiteral(": ") + file.errorString());
    return bytes;
}

} // namespace corvela
