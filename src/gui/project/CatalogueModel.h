#pragma once

#include "core/project/CatalogueRow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

namespace corvela {

// The catalogue grid's rows as the last query returned them, with the grid's colours: a marked row
// has a lilac background, an inactive row red text.
class CatalogueModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static QColor markedBackground() { return QColor(228, 215, 255); }
    static QColor inactiveText() { return QColor(255, 79, 79); }

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<project::CatalogueRow>& rows);
    const project::CatalogueRow* row(int index) const;
    // The row of that id, or -1.
    int indexOf(int id) const;
    int indexOfProjr(const QString& projr) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<project::CatalogueRow> m_rows;
};

} // namespace corvela
