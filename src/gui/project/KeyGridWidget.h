#pragma once

#include <QWidget>

namespace corvela::project {
class KeyGrid;
}

namespace corvela {

// Draws a KeyGrid (rows headed "0".."11", columns "1".."10") and hands it the operator's key presses
// and clicks; what a key means is the grid's business.
class KeyGridWidget : public QWidget
{
    Q_OBJECT

public:
    KeyGridWidget(project::KeyGrid& grid, QWidget* parent);

    // Where a cell (row 0..11, column 1..10) is drawn.
    QRect cellRect(int row, int column) const;
    QSize sizeHint() const override;

signals:
    // A typed character was taken: the key changed.
    void keyEdited();
    // The cursor moved to another question.
    void cursorMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSize cellSize() const;
    void move(int rowStep, int columnStep);

    project::KeyGrid& m_grid;
};

} // namespace corvela
