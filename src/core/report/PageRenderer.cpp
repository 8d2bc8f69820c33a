/*
 * Replays the draw commands of one prepared page onto a QPainter, turning millimetre rects into
 * device units with a per-axis factor taken from the device's logical DPI. renderPage checks the
 * page index and that the painter is active. It saves the painter's state, turns on antialiasing,
 * hands each command to draw and restores the state, so the caller's settings survive. draw
 * chooses by command kind: pens scale with the horizontal factor, images keep their aspect ratio,
 * and recorded pictures are rescaled to fill their target.
 */
#include "core/report/PageRenderer.h"

#include "core/report/BandLayout.h"

#include <QPaintDevice>
#include <QPainter>

namespace corvela::report {

namespace {

// Factors from millimetres to device units; at 300 dpi x is 300 / 25.4 ≈ 11.81, so a 10 mm wide
// rect becomes about 118 units.
struct Scale
{
    double x;
    double y;

    QRectF rect(const QRectF& mm) const { return {mm.x() * x, mm.y() * y, mm.width() * x, mm.height() * y}; }
};

QPen pen(const PenStyle& setup, const Scale& scale)
{
    // A width of zero or less gives no outline; otherwise a 0.2 mm pen at 300 dpi is about 2.36
    // units wide, scaled horizontally only.
    if (setup.width <= 0)
        return Qt::NoPen;
    return QPen(setup.colour, setup.width * scale.x, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

QBrush brush(const QColor& fill)
{
    // The default, invalid QColor means an unfilled shape.
    return fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush);
}

void drawImage(QPainter& painter, const QRectF& target, const QImage& image)
{
    // Pictures keep their proportions (a QR must stay square), centred in the object's rect.
    const QSizeF size = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    // Example: a 100x100 image in a 40x20 target scales to 20x20 and starts 10 units in from the
    // target's left edge.
    const QRectF placed(target.center().x() - size.width() / 2, target.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter.drawImage(placed, image);
}

void drawPicture(QPainter& painter, const QRectF& target, const DrawCommand& c)
{
    // Empty bounds would divide by zero in the scale below, so such a picture is skipped.
    if (!c.picture || c.pictureBounds.isEmpty())
        return;
    // Keeps the translate and scale from leaking into later commands.
    painter.save();
    painter.translate(target.topLeft());
    // QPicture plays itself scaled by the device's resolution over its own; undo that, so the picture
    // fills its target on the screen, the printer and a PDF alike.
    const QPaintDevice* device = painter.device();
    const double dpiX = double(c.picture->logicalDpiX()) / device->logicalDpiX();
    const double dpiY = double(c.picture->logicalDpiY()) / device->logicalDpiY();
    // Bounds 100 wide drawn into a 200-unit target give a factor of 2 before the DPI correction.
    painter.scale(target.width() / c.pictureBounds.width() * dpiX,
                  target.height() / c.pictureBounds.height() * dpiY);
    painter.drawPicture(QPointF(0, 0), *c.picture);
    painter.restore();
}

void draw(QPainter& painter, const DrawCommand& c, const Scale& scale)
{
    const QRectF target = scale.rect(c.rect);
    // Each case sets its own pen and brush, so nothing from the previous command carries over.
    switch (c.kind) {
    case DrawCommand::Kind::Text:
        painter.setFont(qFont(c.font));
        painter.setPen(c.colour);
        painter.drawText(target, textFlags(c.alignment, c.wordWrap), c.text);
        break;
    case DrawCommand::Kind::Line:
        painter.setPen(pen(c.pen, scale));
        painter.drawLine(target.topLeft(), target.bottomRight());
        break;
    case DrawCommand::Kind::Rectangle:
        painter.setPen(pen(c.pen, scale));
        painter.setBrush(brush(c.fill));
        painter.drawRect(target);
        break;
    case DrawCommand::Kind::Ellipse:
        painter.setPen(pen(c.pen, scale));
        painter.setBrush(brush(c.fill));
        painter.drawEllipse(target);
        break;
    case DrawCommand::Kind::Image:
        drawImage(painter, target, c.image);
        break;
    case DrawCommand::Kind::Picture:
        drawPicture(painter, target, c);
        break;
    }
}

} // namespace

Status renderPage(QPainter& painter, const PreparedReport& report, int pageIndex)
{
    // The index is 0-based, but the message shows it 1-based.
    if (pageIndex < 0 || pageIndex >= report.pageCount())
        return Status::failure(QStringLiteral("página %1 não existe").arg(pageIndex + 1));
    if (!painter.isActive())
        return Status::failure(QStringLiteral("o pintor não está ativo"));
    const QPaintDevice* device = painter.device();
    const Scale scale{device->logicalDpiX() / kMmPerInch, device->logicalDpiY() / kMmPerInch};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const DrawCommand& c : report.page(pageIndex).commands)
        draw(painter, c, scale);
    painter.restore();
    return Status::success();
}

} // namespace corvela::report
