/*
 * Draws marks that look handmade onto a sheet image at kSheetDpi. Layout positions in millimetres
 * are converted to pixels. Each fill or cross takes its offset, size, grey and stroke from the
 * shared Dice, so a painter given the same seed and calls repeats the same marks. row handles one
 * question: it paints according to a Fill kind and returns the symbol a faultless reader would
 * report.
 */
#include "core/demo/MarkPainter.h"

#include "core/forms/SheetLayout.h"

#include <QPainter>

#include <cmath>

namespace corvela::demo {

namespace {

constexpr double kMmPerInch = 25.4;

QPointF sheetPixels(QPointF mm)
{
    // 300 / 25.4 ≈ 11.81 pixels per millimetre, so a 4 mm mark spans about 47 pixels.
    return mm * (kSheetDpi / kMmPerInch);
}

} // namespace

double sheetPixels(double mm)
{
    return mm * kSheetDpi / kMmPerInch;
}

const RowSymbols& answerSymbols()
{
    static const RowSymbols symbols{QStringLiteral("ABCDE"), u'.', u'*'};
    return symbols;
}

const RowSymbols& pointSymbols()
{
    static const RowSymbols symbols{QStringLiteral("0123456789A0"), u'-', u'0'};
    return symbols;
}

MarkPainter::MarkPainter(QPainter& painter, Dice& dice, QSizeF markMm, bool round)
    : m_painter(painter), m_dice(dice), m_markMm(markMm), m_round(round)
{
}

int MarkPainter::darkGrey()
{
    // A grey of 20–60 out of 255, the dark pencil used for full marks.
    return m_dice.whole(20, 60);
}

// A hand fills a little off the centre and not quite the printed size.
void MarkPainter::fill(QPointF centreMm, int grey)
{
    // The centre moves up to 0.25 mm (about 3 pixels) on each axis, and the size is scaled to
    // 85–105 %.
    const QPointF c = sheetPixels(centreMm) +
                      QPointF(sheetPixels(m_dice.real(-0.25, 0.25)), sheetPixels(m_dice.real(-0.25, 0.25)));
    const QSizeF size(sheetPixels(m_markMm.width()) * m_dice.real(0.85, 1.05),
                      sheetPixels(m_markMm.height()) * m_dice.real(0.85, 1.05));
    const QRectF rect(c - QPointF(size.width() / 2, size.height() / 2), size);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor(grey, grey, grey));
    if (m_round)
        m_painter.drawEllipse(rect);
    else
        m_painter.drawRect(rect);
}

void MarkPainter::cross(QPointF centreMm)
{
    const int grey = m_dice.whole(25, 60);
    m_painter.setPen(
        QPen(QColor(grey, grey, grey), sheetPixels(m_dice.real(0.35, 0.6)), Qt::SolidLine, Qt::RoundCap));
    const QPointF c = sheetPixels(centreMm);
    // Each stroke reaches 0.55 of the mark size on either side of the centre, so the X slightly
    // overshoots the printed mark.
    const double w = sheetPixels(m_markMm.width()) * 0.55;
    const double h = sheetPixels(m_markMm.height()) * 0.55;
    m_painter.drawLine(c + QPointF(-w, -h), c + QPointF(w, h));
    m_painter.drawLine(c + QPointF(-w, h), c + QPointF(w, -h));
}

QChar MarkPainter::row(const forms::MarkGroup& group, Fill how, int answer, int other,
                       const RowSymbols& symbols)
{
    const QPointF centre = group.centres.at(answer);
    switch (how) {
    case Fill::Blank:
        return symbols.none;
    case Fill::Full:
        fill(centre);
        break;
    case Fill::Light:
        // A grey from 35–45 % darkness: a draw of 0.4 gives 255 × 0.6 = 153.
        fill(centre, int(std::lround(255 * (1 - m_dice.real(0.35, 0.45)))));
        break;
    case Fill::Cross:
        cross(centre);
        break;
    case Fill::Residue:
        // The faint leftover mark (grey about 214–240) is painted before the full one.
        fill(group.centres.at(other), int(std::lround(255 * (1 - m_dice.real(0.06, 0.16)))));
        fill(centre);
        break;
    case Fill::Double:
        fill(centre);
        fill(group.centres.at(other));
        return symbols.several;
    }
    return symbols.options.at(answer);
}

} // namespace corvela::demo
