/*
 * Turns one band of a report layout into draw commands placed in millimetres relative to the
 * band's top-left corner, evaluating each object's text and visibility through the Expression
 * against the current rows. layoutBand walks the band's objects in order and sends each kind to a
 * small helper: shape builds plain geometry commands, addMarks lays out a row of marks with at
 * most one filled, addDrawing records a callback's painting into a QPicture, and textHeight
 * measures text so a stretching band can grow. BandOutput::stack then places one output below
 * another by shifting rectangles down by the height already taken.
 */
#include "core/report/BandLayout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace corvela::report {

namespace {

// Builds a command that carries only geometry, pen and fill; callers without a fill, such as Line,
// pass a default QColor, which is invalid.
DrawCommand shape(DrawCommand::Kind kind, const QRectF& rect, const PenStyle& pen, const QColor& fill)
{
    DrawCommand c;
    c.kind = kind;
    c.rect = rect;
    c.pen = pen;
    c.fill = fill;
    return c;
}

void addMarks(const ReportObject& o, const Expression& expression, QList<DrawCommand>& out)
{
    bool ok = false;
    // The fill expression must evaluate to a plain integer, used as a 0-based index into centres,
    // so "2" fills the third mark; a non-number leaves ok false, and an index outside the list
    // matches no mark, so in both cases none is filled.
    const int filled = expression.evaluate(o.markFill).trimmed().toInt(&ok);
    const auto kind =
        o.markShape == MarkShape::Round ? DrawCommand::Kind::Ellipse : DrawCommand::Kind::Rectangle;
    const QSizeF size = o.markSize;
    for (int i = 0; i < o.centres.size(); ++i) {
        // Each centre is an x offset from the object's left edge, and every mark is centred
        // vertically on the object; with left 10, centre 5 and mark width 4 the mark runs from x
        // 13 to 17.
        const QRectF rect(o.rect.left() + o.centres[i] - size.width() / 2,
                          o.rect.center().y() - size.height() / 2, size.width(), size.height());
        out.append(shape(kind, rect, o.pen, ok && i == filled ? o.markColour : QColor()));
    }
}

// The drawing is recorded now and replayed on every output, so a chart is painted once.
void addDrawing(const ReportObject& o, const ReportCallbacks& callbacks, QList<DrawCommand>& out)
{
    // Without a draw callback the object yields no command at all.
    if (!callbacks.draw)
        return;
    auto picture = std::make_shared<QPicture>();
    DrawCommand c;
    c.kind = DrawCommand::Kind::Picture;
    c.rect = o.rect;
    // Converts the object's millimetre size into the picture's logical units, so with kMmPerInch
    // as millimetres per inch, 25.4 mm at 96 dpi gives 96 units; the callback paints in these
    // units, not in millimetres.
    c.pictureBounds = QRectF(0, 0, o.rect.width() / kMmPerInch * picture->logicalDpiX(),
                             o.rect.height() / kMmPerInch * picture->logicalDpiY());
    QPainter painter(picture.get());
    callbacks.draw(o.name, painter, c.pictureBounds);
    // The painter is ended before the picture is moved into the command, so the recording is
    // finished when the command is kept.
    painter.end();
    c.picture = std::move(picture);
    out.append(c);
}

// Height in millimetres that the text takes in the given width.
double textHeight(const QString& text, const FontStyle& font, double width, bool wordWrap)
{
    // Measured at a fine resolution so that the result hardly depends on hinting.
    constexpr int dpi = 720;
    // The 1x1 image serves only as a paint device whose resolution the metrics take; its pixels
    // are never used.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / kMmPerInch * 1000));
    device.setDotsPerMeterY(qRound(dpi / kMmPerInch * 1000));
    const QFontMetricsF metrics(qFont(font), &device);
    const double scale = dpi / kMmPerInch;
    // The box is as wide as the text column and practically unbounded in height, so boundingRect
    // returns the whole wrapped height, which dividing by scale turns back into millimetres.
    const QRectF box(0, 0, width * scale, 1e7);
    return metrics.boundingRect(box, textFlags(Qt::AlignLeft | Qt::AlignTop, wordWrap), text).height() /
           scale;
}

} // namespace

// Each of other's commands is copied, shifted down by the height already here and appended, then
// the heights add; stacking a 5 mm band onto a 10 mm one puts its commands 10 mm lower and leaves
// height 15.
void BandOutput::stack(const BandOutput& other)
{
    for (DrawCommand c : other.commands) {
        c.rect.translate(0, height);
        commands.append(std::move(c));
    }
    height += other.height;
}

int textFlags(Qt::Alignment alignment, bool wordWrap)
{
    // Adds Qt::TextWordWrap to the alignment only when wrapping, giving the single int flag set
    // that QFontMetricsF::boundingRect takes.
    return int(alignment) | (wordWrap ? int(Qt::TextWordWrap) : 0);
}

BandOutput layoutBand(const Band& band, const Expression& expression, const ReportCallbacks& callbacks)
{
    BandOutput out;
    // Starts at the band's designed height; only stretching text can raise it, and nothing lowers
    // it.
    out.height = band.height;
    for (const ReportObject& o : band.objects) {
        // A hidden object adds no command and does not affect the band's height.
        if (!expression.isTrue(o.visible))
            continue;
        switch (o.kind) {
        case ObjectKind::Text: {
            DrawCommand c;
            c.kind = DrawCommand::Kind::Text;
            c.rect = o.rect;
            c.text = expression.evaluate(o.text);
            c.font = o.font;
            c.colour = o.colour;
            c.alignment = o.alignment;
            c.wordWrap = o.wordWrap;
            // In a stretching band the text rectangle grows to the measured height but never below
            // its designed height, and the band grows to that rectangle's bottom; text at y 5
            // measuring 12 mm makes the band at least 17 mm tall.
            if (band.stretch) {
                c.rect.setHeight(
                    std::max(o.rect.height(), textHeight(c.text, o.font, o.rect.width(), o.wordWrap)));
                out.height = std::max(out.height, c.rect.bottom());
            }
            out.commands.append(c);
            break;
        }
        case ObjectKind::Line:
            out.commands.append(shape(DrawCommand::Kind::Line, o.rect, o.pen, QColor()));
            break;
        case ObjectKind::Rectangle:
            out.commands.append(shape(DrawCommand::Kind::Rectangle, o.rect, o.pen, o.fill));
            break;
        case ObjectKind::Ellipse:
            out.commands.append(shape(DrawCommand::Kind::Ellipse, o.rect, o.pen, o.fill));
            break;
        case ObjectKind::Picture: {
            DrawCommand c;
            c.kind = DrawCommand::Kind::Image;
            c.rect = o.rect;
            c.image = callbacks.picture ? callbacks.picture(o.name) : QImage();
            // With no picture callback, or a null image from it, the object is left out rather
            // than drawn empty.
            if (!c.image.isNull())
                out.commands.append(c);
            break;
        }
        case ObjectKind::Drawing:
            addDrawing(o, callbacks, out.commands);
            break;
        case ObjectKind::Marks:
            addMarks(o, expression, out.commands);
            break;
        }
    }
    return out;
}

} // namespace corvela::report
