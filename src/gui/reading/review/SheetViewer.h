#pragma once

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace corvela {

class SheetPicture;

// The sheet in a separate borderless window (`TFver`), kept to the image's proportions, with a
// translucent highlight over the current question. Dragged by any point.
class SheetViewer : public QWidget
{
    Q_OBJECT

public:
    explicit SheetViewer(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    // The highlight, in the image's pixels; an empty rect hides it.
    void setHighlight(const QRect& rect);
    QRect highlight() const;
    void centreOnScreen();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void fitWidth();

    SheetPicture* m_picture;
    QTimer m_fit;
    QPoint m_dragFrom;
};

} // namespace corvela
