/*
 * A frameless top-level window with a SheetPicture over its whole area and a size grip and
 * centring link on top. Because the picture ignores the mouse, presses reach the window, which
 * records the offset and follows a left-button drag. Each new image or resize restarts a 500 ms
 * single-shot timer. When it fires, fitWidth asks viewerSize for a size from the image size and
 * the current height and resizes to it.
 */
#include "gui/reading/review/SheetViewer.h"

#include "core/reading/review/QuestionReview.h"
#include "gui/reading/review/SheetPicture.h"
#include "gui/widgets/OverlayLayout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>

namespace corvela {

SheetViewer::SheetViewer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_picture(new SheetPicture(this))
{
    setObjectName(QStringLiteral("TFver"));
    resize(600, 720);
    // Lets the window shrink below SheetPicture's own 260x360 minimum.
    m_picture->setMinimumSize(0, 0);
    // The picture fills the window; the grip and the centring link stay over it.
    (new OverlayLayout(this))->addWidget(m_picture);
    // The picture takes no clicks: a press anywhere drags the window.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* grip = new QSizeGrip(this);
    // The grip sits in the top-left corner, with the centring link just to its right.
    grip->move(0, 0);
    auto* centre = new QLabel(QStringLiteral("<a href=\"centre\">°</a>"), this);
    centre->setObjectName(QStringLiteral("centra"));
    centre->move(20, 2);
    connect(centre, &QLabel::linkActivated, this, &SheetViewer::centreOnScreen);
    // Resizing comes in bursts: the width follows once the height has settled.
    m_fit.setSingleShot(true);
    m_fit.setInterval(500);
    connect(&m_fit, &QTimer::timeout, this, &SheetViewer::fitWidth);
}

void SheetViewer::setImage(const QImage& image)
{
    m_picture->setImage(image);
    m_fit.start();
}

void SheetViewer::setHighlight(const QRect& rect)
{
    m_picture->setHighlight(rect);
}

QRect SheetViewer::highlight() const
{
    return m_picture->highlight();
}

void SheetViewer::centreOnScreen()
{
    // Puts the window's centre on the centre of the primary screen's free area; without a screen
    // nothing moves.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SheetViewer::fitWidth()
{
    // Keeps the height the operator chose and derives the width from the image's proportions
    // through viewerSize.
    resize(reading::viewerSize(m_picture->image().size(), height()));
}

void SheetViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_fit.start();
}

void SheetViewer::mousePressEvent(QMouseEvent* event)
{
    // The press point relative to the frame's top-left, so the window keeps the same spot under
    // the cursor while dragged.
    m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void SheetViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragFrom);
}

} // namespace corvela
