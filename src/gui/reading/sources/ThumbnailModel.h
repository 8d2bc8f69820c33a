#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

namespace corvela::reading {

// The files of one folder as icons. An image's thumbnail is read on a worker thread the first time
// the view asks for it, that is when its item comes into sight, so a folder of hundreds of scans
// opens at once and only what is looked at is decoded.
class ThumbnailModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kIconSide = 128;

    explicit ThumbnailModel(QObject* parent = nullptr);
    ~ThumbnailModel() override;

    void setFolder(const QString& folder);
    const QString& folder() const { return m_folder; }
    QString fileName(int row) const { return m_files.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // DecorationRole: the thumbnail as a QPixmap once it is read, until then a QIcon.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void request(int row) const;
    void loaded(int generation, int row, const QImage& thumbnail);

    QString m_folder;
    QStringList m_files;
    QHash<int, QPixmap> m_thumbnails;
    // Asked for while the view paints: data() is const, the reading is not.
    mutable QSet<int> m_requested;
    mutable QThreadPool m_pool;
    // Results of an earlier folder still on their way are told apart by this.
    int m_generation = 0;
};

} // namespace corvela::reading
