/*
 * Paints the sheet image as large as the widget allows, centred with its aspect kept. When a
 * highlight is set, it paints a translucent red rectangle mapped from image pixels to widget
 * pixels with the same scale. A new image clears the highlight.
 */
#include "gui/reading/review/SheetPicture.h"

#include <QPainter>

namespace corvela {

namespace {

// Alpha 70 of 255, so the marks stay visible under the red.
const QColor kHighlight(255, 0, 0, 70);

} // namespace

SheetPicture::SheetPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetPicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Small enough for the window's default size, large enough to tell a mark from a blank.
    setMinimumSize(260, 360);
}

void SheetPicture::setImage(const QImage& image)
{
    m_image = image;
    m_highlight = {};
    update();
}

void SheetPicture::setHighlight(const QRect& rect)
{
    m_highlight = rect;
    update();
}

QSize SheetPicture::sizeHint() const
{
    return {420, 594};
}

QRect SheetPicture::imageRect() const
{
    if (m_image.isNull())
        return {};
    // For example, a 1000x1400 image in a 500x500 widget fits to 357x500, and the next line places
    // it at x 71, y 0.
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void SheetPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect target = imageRect();
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
    if (m_highlight.isEmpty())
        return;
    // The image's scale on each axis, used to move the highlight from image pixels into the drawn
    // target.
    const double sx = double(target.width()) / m_image.width();
    const double sy = double(target.height()) / m_image.height();
    painter.fillRect(QRectF(target.x() + m_highlight.x() * sx, target.y() + m_highlight.y() * sy,
                            m_highlight.width() * sx, m_highlight.height() * sy),
                     kHighlight);
}

} // namespace corvela
