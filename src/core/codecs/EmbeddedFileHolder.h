#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

namespace corvela {

// Owns one embedded file and the temporary copy it hands out: extract() writes the decoded file
// to the system's temporary folder as ~fs<second><counter><extension>, and the destructor
// removes it again.
class EmbeddedFileHolder
{
public:
    // extension includes its dot, e.g. ".regra".
    EmbeddedFileHolder(QString name, QByteArray container, QString extension);
    ~EmbeddedFileHolder();

    EmbeddedFileHolder(const EmbeddedFileHolder&) = delete;
    EmbeddedFileHolder& operator=(const EmbeddedFileHolder&) = delete;

    const QString& name() const { return m_name; }

    // The path of the decoded file; later calls hand out the same file.
    Result<QString> extract();

private:
    QString m_name;
    QByteArray m_container;
    QString m_extension;
    QString m_path;
};

} // namespace corvela
