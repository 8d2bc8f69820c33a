#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace corvela::reading {

// The image suffixes the reading module takes, in the order new files enter the image list.
inline const QStringList& acceptedImageSuffixes()
{
    static const QStringList suffixes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("bmp")};
    return suffixes;
}

// In either letter case: "A.JPG" is as good as "a.jpg".
inline bool isAcceptedImage(const QString& fileName)
{
    return acceptedImageSuffixes().contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

} // namespace corvela::reading
