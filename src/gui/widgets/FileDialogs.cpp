/*
 * Keeps one process-wide dialog folder in a function-local static. Reads fall back to the root
 * folder whenever the stored path is not an existing directory, including before any folder is
 * set.
 */
#include "gui/widgets/FileDialogs.h"

#include "core/config/RootFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace corvela {

namespace {

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void setDialogFolder(const QString& folder)
{
    chosenFolder() = folder;
}

QString dialogFolder()
{
    const QString& folder = chosenFolder();
    // Checked on every call, so a folder removed after it was set falls back to the root folder.
    return QFileInfo(folder).isDir() ? folder : rootFolder();
}

QString dialogFolderOr(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : dialogFolder();
}

QString openFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dialogFolder(), filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& name, const QString& filter)
{
    // The proposed save path is name placed inside the dialog folder with QDir::filePath.
    return QFileDialog::getSaveFileName(parent, caption, QDir(dialogFolder()).filePath(name), filter);
}

} // namespace corvela
