/*
 * Shows a folder tree over the file system beside an icon list backed by ThumbnailModel. When the
 * tree's current folder changes, by the user or through setFolder, the thumbnail model's folder is
 * set to it. A double-clicked thumbnail is checked by isAcceptedImage and either emitted with its
 * folder and name or refused with a notice. folder() reports the thumbnail model's folder, not the
 * tree's.
 */
#include "gui/reading/sources/FolderBrowser.h"

#include "core/notify/Notifier.h"
#include "core/reading/queue/AcceptedImages.h"
#include "gui/reading/sources/ThumbnailModel.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QTreeView>

namespace corvela::reading {

FolderBrowser::FolderBrowser(Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_notifier(notifier), m_folders(new QFileSystemModel(this)),
      m_tree(new QTreeView(this)), m_thumbnails(new ThumbnailModel(this)), m_view(new QListView(this))
{
    // Folders and drives only, without "." and "..": files appear only as thumbnails.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path lets the model list from the top of the file system, drives included.
    m_folders->setRootPath(QString());
    m_tree->setObjectName(QStringLiteral("pastas"));
    m_tree->setModel(m_folders);
    // Name only: size, type and date say nothing about a folder of scans.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();

    m_view->setObjectName(QStringLiteral("miniaturas"));
    m_view->setModel(m_thumbnails);
    m_view->setViewMode(QListView::IconMode);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMovement(QListView::Static);
    m_view->setIconSize(QSize(ThumbnailModel::kIconSide, ThumbnailModel::kIconSide));
    // Each cell is 24 px wider and 32 px taller than the icon, leaving room for the wrapped file
    // name.
    m_view->setGridSize(QSize(ThumbnailModel::kIconSide + 24, ThumbnailModel::kIconSide + 32));
    // Otherwise the view asks every item for its size, and so for every thumbnail, on the first layout.
    m_view->setUniformItemSizes(true);
    m_view->setWordWrap(true);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_view);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // currentChanged fires for keyboard moves as well as clicks, so both change the thumbnails.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { folderSelected(current); });
    connect(m_view, &QListView::doubleClicked, this, &FolderBrowser::thumbnailActivated);
}

void FolderBrowser::setFolder(const QString& path)
{
    // A path the model does not know still goes to the thumbnails, and the tree is left unchanged.
    const QModelIndex index = m_folders->index(path);
    if (!index.isValid()) {
        m_thumbnails->setFolder(path);
        return;
    }
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    // The tree does not report a folder that was already current.
    if (m_thumbnails->folder() != m_folders->filePath(index))
        folderSelected(index);
}

QString FolderBrowser::folder() const
{
    return m_thumbnails->folder();
}

void FolderBrowser::folderSelected(const QModelIndex& index)
{
    if (index.isValid())
        m_thumbnails->setFolder(m_folders->filePath(index));
}

void FolderBrowser::thumbnailActivated(const QModelIndex& index)
{
    // The clicked row's file name, looked up in the thumbnail model.
    const QString name = m_thumbnails->fileName(index.row());
    if (!isAcceptedImage(name)) {
        m_notifier.aviso({Notice::Error, QStringLiteral("fila não válida"), Notice::Glance});
        return;
    }
    emit fileChosen(m_thumbnails->folder(), name);
}

} // namespace corvela::reading
