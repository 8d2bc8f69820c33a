#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace corvela {

// The sheet being reviewed, as large as its place allows with its proportions kept, and a
// translucent highlight over the current question.
class SheetPicture : public QWidget
{
    Q_OBJECT

public:
    explicit SheetPicture(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // The highlight, in the image's pixels; an empty rect hides it.
    void setHighlight(const QRect& rect);
    QRect highlight() const { return m_highlight; }
    // Where the image is drawn, in this widget's pixels.
    QRect imageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QRect m_highlight;
};

} // namespace corvela
