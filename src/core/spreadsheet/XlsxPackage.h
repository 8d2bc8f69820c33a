#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct zip;

namespace corvela::spreadsheet {

// The zip package of an Office Open XML file: its parts by name and the relationships that tie
// them together. Part names are written without the leading "/".
class XlsxPackage
{
public:
    struct Relationship
    {
        QString id;
        QString type;   // the full type URI
        QString target; // the part name it points at
    };

    static Result<XlsxPackage> open(const QByteArray& bytes);
    // What every reader of the package says when its content is not what a workbook holds.
    static QString damaged();

    // The uncompressed bytes of a part, found without regard to case as some writers differ there.
    Result<QByteArray> part(const QString& name) const;
    bool hasPart(const QString& name) const;
    // The internal relationships of a part ("" for the package itself); none when it has no
    // relationship part.
    Result<QList<Relationship>> relationships(const QString& partName) const;

private:
    XlsxPackage() = default;

    std::shared_ptr<const QByteArray> m_bytes; // libzip reads from this buffer without copying it
    std::shared_ptr<struct zip> m_zip;
};

} // namespace corvela::spreadsheet
