/*
 * Moves sheet images on disk and records each move in the image list. transfereImage renames a
 * read image after its student and number within the list's folder, and discardImage moves an
 * image into the sheet's trash folder. Both check the row, change the file first, then update the
 * row's "ja" and "nome" columns and save the list. Folder paths are joined by plain concatenation,
 * so the image folder passed in must already end with a separator.
 */
#include "core/reading/queue/ImageFiles.h"

#include "core/codecs/AsciiFold.h"
#include "core/reading/queue/ImageList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvela::reading {

namespace {

// Student names and numbers come from the roster and the sheet: only letters, digits, "_" and
// "-" reach a file name, so none can climb out of the image folder or hide a file.
QString plainPart(const QString& text)
{
    // After foldToAscii, every character other than an ASCII letter, a digit, '_' or '-' becomes
    // '_', so a space or a slash in a name turns into '_'.
    QString plain = foldToAscii(text);
    for (QChar& c : plain) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u'_' || c == u'-';
        if (!keep)
            c = u'_';
    }
    return plain;
}

// Two sheets of one student, or two discarded sheets of one number, would otherwise share a name,
// and the second move would lose the first image.
QString freeName(const QString& folder, const QString& base, const QString& extension)
{
    QString name = base + extension;
    // Tries base plus extension, then " (2)", " (3)" and so on until no file of that name exists
    // in the folder: if "Ana_12.jpg" is taken, the result is "Ana_12 (2).jpg".
    for (int n = 2; QFileInfo::exists(folder + name); ++n)
        name = base + QStringLiteral(" (%1)").arg(n) + extension;
    return name;
}

Status renameInFolder(const QString& folder, const QString& from, const QString& to)
{
    // Renaming a file to its own name counts as success without touching the disk.
    if (from == to || QFile::rename(folder + from, folder + to))
        return Status::success();
    return Status::failure(QStringLiteral("não renomeia ") + folder + from);
}

bool validRow(const ImageList& list, int row)
{
    return row >= 0 && row < list.table().rowCount();
}

} // namespace

QString copiesFolder(const QString& imageFolder, const QString& sheetName)
{
    return imageFolder + sheetName + QStringLiteral("_Copia/");
}

QString trashFolder(const QString& imageFolder, const QString& sheetName)
{
    return imageFolder + sheetName + QStringLiteral("_Trash/");
}

Status criaFolderCopia(const QString& imageFolder, const QString& sheetName)
{
    if (!QFileInfo(imageFolder).isDir())
        return Status::failure(imageFolder + QStringLiteral(" folder não válido"));
    QDir folder;
    // Both the copies folder and the trash folder are made, along with any missing parents; a
    // folder that already exists counts as made.
    if (folder.mkpath(copiesFolder(imageFolder, sheetName)) &&
        folder.mkpath(trashFolder(imageFolder, sheetName)))
        return Status::success();
    return Status::failure(QStringLiteral("não cria ") + copiesFolder(imageFolder, sheetName));
}

Result<QString> transfereImage(ImageList& list, int row, const QString& studentName, const QString& number)
{
    if (!validRow(list, row))
        return Result<QString>::failure(QStringLiteral("imagem fora da lista"));
    const QString oldName = list.table().text(row, u"nome");
    // The old suffix is kept; a name without one gets no extension.
    const QString suffix = QFileInfo(oldName).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    const QString base = plainPart(studentName) + QStringLiteral("_") + plainPart(number);

    QString newName = oldName;
    // The file is renamed only when the new name is longer than four characters and differs from
    // the current one; otherwise newName stays the old name, and the rename below does nothing.
    if (base.size() + extension.size() > 4 && base + extension != oldName)
        newName = freeName(list.folder(), base, extension);
    if (const Status moved = renameInFolder(list.folder(), oldName, newName); !moved)
        return Result<QString>::failure(moved.error());

    MemTable& table = list.table();
    table.setValue(row, u"ja", QStringLiteral("s"));
    table.setValue(row, u"nome", newName);
    table.setValue(row, u"numero", list.folder());
    // When a failing save is reported, the file has already been renamed and the row already
    // changed in memory.
    if (const Status saved = list.save(); !saved)
        return Result<QString>::failure(saved.error());
    return newName;
}

Result<QString> discardImage(ImageList& list, int row, const QString& sheetName)
{
    if (!validRow(list, row))
        return Result<QString>::failure(QStringLiteral("imagem fora da lista"));
    const QString trash = trashFolder(list.folder(), sheetName);
    if (!QDir().mkpath(trash))
        return Result<QString>::failure(QStringLiteral("não cria ") + trash);

    const QString oldPath = list.filePath(row);
    const QFileInfo old(oldPath);
    // An image already in the trash is not moved again; its current row name is returned
    // unchanged.
    if (old.absolutePath() == QDir(trash).absolutePath())
        return list.table().text(row, u"nome");
    if (!old.isFile())
        return Result<QString>::failure(QStringLiteral("não localiza ") + oldPath);
    const QString extension = old.suffix().isEmpty() ? QString() : QStringLiteral(".") + old.suffix();
    // An earlier image of the same name may already be in the trash: neither is lost.
    const QString newName = freeName(trash, old.completeBaseName(), extension);
    if (!QFile::rename(oldPath, trash + newName))
        return Result<QString>::failure(QStringLiteral("não move ") + oldPath + QStringLiteral(" para ") +
                                        trash);

    // The row keeps a path relative to the list folder, for example "Prova_Trash/Ana_12.jpg" for a
    // sheet named Prova.
    const QString shownName = QDir(list.folder()).relativeFilePath(trash + newName);
    MemTable& table = list.table();
    table.setValue(row, u"ja", QStringLiteral("s"));
    table.setValue(row, u"nome", shownName);
    if (const Status saved = list.save(); !saved)
        return Result<QString>::failure(saved.error());
    return shownName;
}

} // namespace corvela::reading
