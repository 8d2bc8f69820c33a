#pragma once

#include <QWidget>

class QFileSystemModel;
class QListView;
class QModelIndex;
class QTreeView;

namespace corvela {
class Notifier;
}

namespace corvela::reading {

class ThumbnailModel;

// The image folder chooser: a folder tree beside the thumbnails of the chosen folder's files.
// Double clicking an image file chooses it; any other file is refused with a notice.
class FolderBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit FolderBrowser(Notifier& notifier, QWidget* parent = nullptr);

    void setFolder(const QString& path);
    QString folder() const;

signals:
    void fileChosen(const QString& folder, const QString& fileName);

private:
    void folderSelected(const QModelIndex& index);
    void thumbnailActivated(const QModelIndex& index);

    Notifier& m_notifier;
    QFileSystemModel* m_folders;
    QTreeView* m_tree;
    ThumbnailModel* m_thumbnails;
    QListView* m_view;
};

} // namespace corvela::reading
