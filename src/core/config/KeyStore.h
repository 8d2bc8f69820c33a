#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace corvela {

// The fixed keys of the installation (blob keys and cipher keys). They are the same on every
// installation, because blobs travel between them through shared databases, and they live in the
// settings file "Corvela.keys" of the root folder rather than in the program.
class KeyStore
{
public:
    static QString fileName() { return QStringLiteral("Corvela.keys"); }
    // Names of the packed-blob keys, in the "blob" section.
    static const QStringList& blobKeyNames();
    // Names of the RC4 keys, in the "rc4" section.
    static const QStringList& cipherKeyNames();

    static Result<KeyStore> load(const QString& path);

    // The key of a blob kind (project, help, report, main, server, bole).
    Result<QByteArray> blobKey(const QString& name) const;
    Result<QString> cipherKey(const QString& name) const;
    // A maintenance word ("apagar": deletion in catalogue grids, "publicar": program publishing,
    // "catalogo": year fill and count of the project catalogue,
    // "materiaRemover"/"materiaCores"/"materiaTudo": the subjects screen's code box);
    // empty when the installation has none, which leaves that control hidden for good.
    QString maintenanceWord(const QString& name) const { return m_maintenance.value(name); }

private:
    QHash<QString, QString> m_blob;
    QHash<QString, QString> m_cipher;
    QHash<QString, QString> m_maintenance;
};

} // namespace corvela
