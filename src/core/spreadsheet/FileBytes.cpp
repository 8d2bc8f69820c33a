#include "spreadsheet/FileBytes.h"

#include <QFile>

namespace corvela::spreadsheet {

Result<QByteArray> readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(QStringLiteral("não abre a planilha ") + path +
                                           QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

} // namespace corvela::spreadsheet
