/*
 * Builds file and folder names from database values: phoneImageName joins a phone row's key
 * columns and passes the result through safeFileName, and newFolderPath turns an operator-given
 * name into one folder directly under a parent.
 */
#include "core/reading/phone/PhoneNames.h"

#include "core/reading/phone/PhoneImages.h"

#include <QDir>
#include <QRegularExpression>

namespace corvela::reading {

namespace {

QString safeFileName(QString name)
{
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    // After separators and control characters become '_', any run of two or more dots collapses
    // into one '_', so "a..b" gives "a_b"; a single leading dot is then replaced as well.
    static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
    name.replace(dots, QStringLiteral("_"));
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name;
}

} // namespace

QString phoneImageName(const PhoneImage& image)
{
    return safeFileName(image.cod.toString() + u'_' + image.prova.toString() + u'_' + image.ano.toString() +
                        QStringLiteral("_nfa") + image.nfa.toString() + QStringLiteral("_na") +
                        image.na.toString());
}

Result<QString> newFolderPath(const QString& parent, const QString& name)
{
    const QString path = parent + u'/' + name;
    // The checks use the trimmed name, while a failure carries the untrimmed joined path.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == u"." || trimmed == u".." || trimmed.contains(u'/') ||
        trimmed.contains(u'\\'))
        return Result<QString>::failure(path);
    return QDir::cleanPath(parent + u'/' + trimmed);
}

} // namespace corvela::reading
