#include "gui/reading/review/ZoomView.h"

#include <QPixmap>

namespace corvela {

ZoomView::ZoomView(QWidget* parent) : QLabel(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("zoomView"));
    setWindowTitle(QStringLiteral("zoom"));
}

void ZoomView::showCut(const QImage& cut)
{
    // Smooth resampling keeps faint marks visible where dropping pixels would lose them.
    const QImage scaled = cut.scaled(cut.size() * 0.8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(scaled));
    resize(scaled.size());
    show();
}

void ZoomView::mouseDoubleClickEvent(QMouseEvent*)
{
    hide();
}

void ZoomView::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    emit closed();
}

} // namespace corvela
