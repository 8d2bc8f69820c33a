#pragma once

#include "core/common/Result.h"

#include <QDate>
#include <QString>

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::subjects {

// The catalogue's backup files: "materia" under the client's backup folder, one saved table each.
class SubjectArchive
{
public:
    // backupRoot is the client's backup folder and ends with a separator.
    SubjectArchive(const InstallationContext& installation, QString backupRoot);

    // The folder, created when missing.
    Result<QString> folder();
    static QString proposedName(const QDate& day);

    Status backup(const QString& path);
    // Reads the file, keeps a safety copy of the current catalogue in the folder, then replaces every
    // row with the file's, all or nothing: a file that cannot be read or a row that cannot be written
    // leaves the catalogue as it was.
    Status restore(const QString& path);

private:
    QString refuse(const QString& message);

    data::DataModule& m_module;
    Notifier& m_notifier;
    QString m_backupRoot;
};

} // namespace corvela::subjects
