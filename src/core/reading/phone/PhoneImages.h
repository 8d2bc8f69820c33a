#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace corvela::data {
class DataModule;
}

namespace corvela::reading {

// One sheet photographed by the phone app: a row of `FolhasImage` in the common database.
// The key columns keep the values as the server gave them, so the row can be found again.
struct PhoneImage
{
    QVariant cod;
    QVariant ano;
    QVariant prova;
    QVariant na;
    QVariant nfa;
    QByteArray massa; // JPEG bytes
};

// What happens to a row once its image is on disk (`Bmanter`).
enum class PhoneMode
{
    DownloadAndDelete, // "baixar e apagar"
    KeepInCloud        // "manter na núvem"
};

struct PhoneDownload
{
    QStringList files;
    // The first failure; the rows before it stay written (and deleted in their mode).
    Status status = Status::success();
};

// The phone images of a client in the common database (connected by the caller): listing them,
// writing them into a folder and deleting the rows written.
class PhoneImages
{
public:
    explicit PhoneImages(data::DataModule& module) : m_module(module) {}

    Result<QList<PhoneImage>> list(const QString& clientCode);
    // Writes folder + "/" + phoneImageName(image) + ".jpg"; returns that path.
    Result<QString> save(const PhoneImage& image, const QString& folder, PhoneMode mode);
    // save() for rows[from] up to the last row, stopping at the first failure.
    PhoneDownload download(const QList<PhoneImage>& rows, int from, const QString& folder, PhoneMode mode);
    Status remove(const PhoneImage& image);

private:
    data::DataModule& m_module;
};

} // namespace corvela::reading
