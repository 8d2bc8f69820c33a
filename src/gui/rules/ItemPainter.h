#pragma once

#include "core/rules/ItemPainterCells.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QPushButton;

namespace corvela {

// Lets the operator pick a rule row's members by painting cells: dragging with the left button
// paints, with the right button clears. "Salva" or Enter hands back the painted texts; Escape
// closes.
class ItemPainter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 10;

    explicit ItemPainter(QWidget* parent = nullptr);

    // Shows the candidates (at most rules::PainterCellLimit) with painted cells in `colour`.
    void setItems(const QList<rules::PainterCell>& items, const QColor& colour);
    const QList<rules::PainterCell>& items() const { return m_items; }
    // The texts of the painted cells, in cell order, joined by "-".
    QString members() const;

    // Where a cell (0-based) is drawn.
    QRect cellRect(int index) const;
    QSize sizeHint() const override;

signals:
    void saved(const QString& members);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int rows() const;
    QRect gridArea() const;
    int cellAt(QPoint point) const;
    void stroke(const QMouseEvent* event);
    void save();

    QList<rules::PainterCell> m_items;
    QColor m_colour;
    QPushButton* m_save;
};

} // namespace corvela
