#pragma once

#include "core/rules/AllocationPaint.h"

#include <QSet>
#include <QWidget>

namespace corvela {

class MemTable;

// Shows one sheet's allocation table as its ten-by-twelve question grid and lets the operator paint
// questions onto a sector: the left button lays the current paint on every cell it passes over, the
// right button only blanks the cells on screen. Nothing is painted while the lock is off.
class AllocationCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit AllocationCanvas(QWidget* parent = nullptr);

    // The table painted into; not owned. Null shows an empty grid.
    void setAllocation(MemTable* allocation);
    MemTable* allocation() const { return m_allocation; }
    void setPaint(const rules::SectorPaint& paint) { m_paint = paint; }
    const rules::SectorPaint& paint() const { return m_paint; }
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }

    // Where a question's cell is drawn.
    QRect cellRect(int question) const { return rules::allocation_grid::cell(question, size()); }
    QSize sizeHint() const override;

signals:
    // The question under the pointer, 0 when there is none.
    void hovered(int question);
    // A question was given the current paint.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int questionCount() const;
    void report(int question);
    void stroke(const QMouseEvent* event);
    void drawCell(QPainter& painter, int row) const;

    MemTable* m_allocation = nullptr;
    rules::SectorPaint m_paint;
    bool m_locked = false;
    int m_hovered = 0;
    // The cell the button last worked on, so a stroke touches each cell once as it enters it.
    int m_strokeCell = 0;
    // Cells the right button blanked; they show the background until the sheet is shown again.
    QSet<int> m_blanked;
};

} // namespace corvela
