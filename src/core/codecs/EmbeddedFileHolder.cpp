/*
 * Decodes the embedded container once with readEmbedded and writes the result to a new file in the
 * system temporary folder. It caches that file's path, so later extract() calls return it without
 * decoding again, and the destructor deletes the file.
 */
#include "core/codecs/EmbeddedFileHolder.h"

#include "core/codecs/EmbeddedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace corvela {

EmbeddedFileHolder::EmbeddedFileHolder(QString name, QByteArray container, QString extension)
    : m_name(std::move(name)), m_container(std::move(container)), m_extension(std::move(extension))
{
}

EmbeddedFileHolder::~EmbeddedFileHolder()
{
    // m_path stays empty until extract() has written a file, so a holder that never extracted
    // deletes nothing.
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

Result<QString> EmbeddedFileHolder::extract()
{
    if (!m_path.isEmpty())
        return m_path;
    Result<QByteArray> data = readEmbedded(m_container);
    if (!data)
        return Result<QString>::failure(data.error());

    const auto cannotWrite = [this](const QString& path, const QString& why) {
        return Result<QString>::failure(m_name + QStringLiteral(" cannot write ") + path +
                                        QStringLiteral(": ") + why);
    };
    const QDir temp(QDir::tempPath());
    // The stem is "~fs" plus the current second as two digits, e.g. "~fs07"; the counter then
    // tries "~fs070", "~fs071" and so on, each with the extension, until a name is free.
    const QString stem = QStringLiteral("~fs%1").arg(QTime::currentTime().second(), 2, 10, QLatin1Char('0'));
    for (int counter = 0;; ++counter) {
        const QString path = temp.filePath(stem + QString::number(counter) + m_extension);
        if (QFileInfo::exists(path))
            continue;
        QFile file(path);
        // NewOnly: another process may take the same name between the check and the open.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A failed open on a name that now exists lost a race, so the next counter is tried;
            // any other open failure is final.
            if (QFileInfo::exists(path))
                continue;
            return cannotWrite(path, file.errorString());
        }
        if (file.write(data.value()) != data.value().size() || !file.flush()) {
            const QString why = file.errorString();
            // A short or unflushed write removes the partial file and leaves m_path empty, so a
            // later call starts over.
            file.remove();
            return cannotWrite(path, why);
        }
        m_path = path;
        return m_path;
    }
}

} // namespace corvela
