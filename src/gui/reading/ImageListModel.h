#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

namespace corvela {
namespace reading {
class ImageList;
}

// The image list grid: the rows the show-all switch lets through, with the status columns in the
// colours that tell a saved image, a clean check and a failed one apart.
class ImageListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static const QColor kSavedRow;
    static const QColor kClean;
    static const QColor kFailed;
    static const QColor kPlainText;
    static const QColor kSavedText;

    explicit ImageListModel(QObject* parent = nullptr);

    // The list is the session's; refresh() after it changed.
    void setList(const reading::ImageList* list);
    void refresh();

    // The list row shown in a grid row, -1 when none; and back.
    int listRow(int gridRow) const;
    int gridRow(int listRow) const;
    // count + " imagens" of the rows shown.
    QString countText() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const reading::ImageList* m_list = nullptr;
    QList<int> m_rows;
};

} // namespace corvela
