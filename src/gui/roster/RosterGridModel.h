#pragma once

#include "core/common/Result.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

namespace corvela {

class MemTable;

// The roster grid over the rows the roster view shows. Read-only ("consulta") it draws marked rows
// tinted and inactive rows in red; editable ("Edita") it draws every row plain and hands each typed
// cell to the poster, which writes it.
class RosterGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static QColor markedBackground() { return QColor(228, 215, 255); }
    static QColor inactiveText() { return QColor(255, 79, 79); }

    // Writes one typed cell: the row, the column's name and the text as typed.
    using Poster = std::function<Status(int row, const QString& field, const QString& text)>;

    RosterGridModel(Poster poster, QObject* parent);

    // The rows to show; they belong to the roster view and must outlive the model or be replaced.
    void setRows(const MemTable* rows);
    // The rows changed in place (values written, or read again with the same layout).
    void rowsChanged();
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    QString fieldName(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool marked(int row) const;
    bool inactive(int row) const;

    Poster m_poster;
    const MemTable* m_rows = nullptr;
    bool m_editable = false;
};

} // namespace corvela
