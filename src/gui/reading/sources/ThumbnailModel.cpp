/*
 * Lists the files of one folder, sorted by name without regard to case, as a flat model whose
 * icons are filled in on demand. The first time data() is asked for the icon of an accepted image,
 * request() queues one decode on a pool of at most two threads. The result is posted back to the
 * model's thread and stored as a pixmap, and a dataChanged call then redraws that item. setFolder
 * bumps a generation number, so results started for an earlier folder are dropped when they
 * arrive.
 */
#include "gui/reading/sources/ThumbnailModel.h"

#include "core/reading/queue/AcceptedImages.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QStyle>

namespace corvela::reading {

namespace {

// Reading the header first lets JPEG decode straight at the small size instead of in full.
QImage readThumbnail(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // An unreadable header gives an invalid size; the image is then read at full size.
    if (size.isValid())
        reader.setScaledSize(
            size.scaled(ThumbnailModel::kIconSide, ThumbnailModel::kIconSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

ThumbnailModel::ThumbnailModel(QObject* parent) : QAbstractListModel(parent)
{
    // The machine shares its cores with the reading itself.
    m_pool.setMaxThreadCount(2);
}

ThumbnailModel::~ThumbnailModel()
{
    // Workers post their results to this object; none may outlive it.
    m_pool.clear();
    m_pool.waitForDone();
}

void ThumbnailModel::setFolder(const QString& folder)
{
    beginResetModel();
    // clear() drops tasks that have not started yet; tasks already running still finish, and the
    // generation bump makes loaded() ignore their results.
    m_pool.clear();
    ++m_generation;
    m_folder = folder;
    m_files = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    m_thumbnails.clear();
    m_requested.clear();
    endResetModel();
}

int ThumbnailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const int row = index.row();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_files.at(row);
    if (role != Qt::DecorationRole)
        return {};
    if (const auto found = m_thumbnails.constFind(row); found != m_thumbnails.constEnd())
        return found.value();
    // Only accepted image names are decoded; other files keep the generic file icon.
    if (isAcceptedImage(m_files.at(row)))
        request(row);
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

void ThumbnailModel::request(int row) const
{
    if (m_requested.contains(row))
        return;
    m_requested.insert(row);
    // The worker needs a non-const pointer to post its result back; the model's state is changed
    // only inside loaded().
    auto* self = const_cast<ThumbnailModel*>(this);
    const QString path = QDir(m_folder).filePath(m_files.at(row));
    const int generation = m_generation;
    m_pool.start([self, path, generation, row] {
        const QImage thumbnail = readThumbnail(path);
        // The queued call runs loaded() in the model's own thread, so m_thumbnails is never
        // touched from a worker thread.
        QMetaObject::invokeMethod(
            self, [self, generation, row, thumbnail] { self->loaded(generation, row, thumbnail); },
            Qt::QueuedConnection);
    });
}

void ThumbnailModel::loaded(int generation, int row, const QImage& thumbnail)
{
    // An unreadable file keeps its plain icon.
    if (generation != m_generation || thumbnail.isNull())
        return;
    m_thumbnails.insert(row, QPixmap::fromImage(thumbnail));
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

} // namespace corvela::reading
