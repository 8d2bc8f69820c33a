#include "reading/review/SheetViewer.h"

#include "reading/review/QuestionReview.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>

namespace corvela {

namespace {

const QColor kHighlight(255, 0, 0, 70);

} // namespace

SheetViewer::SheetViewer(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFver"));
    resize(600, 720);
    auto* grip = new QSizeGrip(this);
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
    m_image = image;
    m_highlight = {};
    m_fit.start();
    update();
}

void SheetViewer::setHighlight(const QRect& rect)
{
    m_highlight = rect;
    update();
}

void SheetViewer::centreOnScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SheetViewer::fitWidth()
{
    resize(reading::viewerSize(m_image.size(), height()));
}

void SheetViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_image.isNull())
        return;
    painter.drawImage(rect(), m_image);
    if (!m_highlight.isEmpty()) {
        const double sx = double(width()) / m_image.width();
        const double sy = double(height()) / m_image.height();
        painter.fillRect(QRectF(m_highlight.x() * sx, m_highlight.y() * sy, m_highlight.width() * sx,
                                m_highlight.height() * sy),
                         kHighlight);
    }
}

void SheetViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_fit.start();
}

void SheetViewer::mousePressEvent(QMouseEvent* event)
{
    m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void SheetViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragFrom);
}

} // namespace corvela
