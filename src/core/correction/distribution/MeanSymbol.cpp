/*
 * Chooses and paints the picture that grades a code's mean. meanSymbol walks ascending upper
 * bounds and returns the first symbol whose bound the mean does not exceed. paintMeanSymbol fits a
 * 100 by 100 drawing space into the largest centred square of the rect and dispatches to one
 * drawing helper per symbol. Each helper draws only in that space, so the symbols scale with the
 * rect. BalancePlus is the only symbol that combines two helpers.
 */
#include "core/correction/distribution/MeanSymbol.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvela::correction {

namespace {

// Every symbol is drawn in a 100 x 100 square.
constexpr double kSide = 100;

// Outline colour shared by the triangle, face, medal and hand.
const QColor kOutline(60, 40, 30);

// The fuse is drawn before the body, and its start at (62, 36) lies inside the body circle, so the
// body hides the fuse's base. The three rays come out of the fuse's free end at (82, 14).
void bomb(QPainter& p)
{
    p.setPen(QPen(QColor(120, 80, 30), 4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath fuse(QPointF(62, 36));
    fuse.cubicTo(QPointF(68, 22), QPointF(78, 24), QPointF(82, 14));
    p.setBrush(Qt::NoBrush);
    p.drawPath(fuse);
    p.setPen(QPen(QColor(255, 140, 0), 3, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& ray : {QLineF(82, 14, 92, 6), QLineF(82, 14, 94, 16), QLineF(82, 14, 80, 2)})
        p.drawLine(ray);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(44, 62), 34, 34);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPointF(32, 50), 7, 5);
}

// A warning triangle with an exclamation mark. Its fill tells Attention20, in orange, from
// Attention, in yellow.
void attention(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(kOutline, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({QPointF(50, 6), QPointF(95, 92), QPointF(5, 92)}));
    p.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 36), QPointF(50, 62));
    p.drawPoint(QPointF(50, 79));
}

void angryFace(QPainter& p)
{
    p.setPen(QPen(kOutline, 3));
    p.setBrush(QColor(239, 83, 60));
    p.drawEllipse(QPointF(50, 50), 46, 46);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 30), QPointF(42, 40));
    p.drawLine(QPointF(76, 30), QPointF(58, 40));
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(35, 48), 4, 4);
    p.drawEllipse(QPointF(65, 48), 4, 4);
    p.setBrush(Qt::NoBrush);
    // Qt arc angles count in sixteenths of a degree from three o'clock, anticlockwise, so 20° to
    // 160° is the upper part of the box: a downturned mouth.
    p.drawArc(QRectF(30, 64, 40, 24), 20 * 16, 140 * 16);
}

// A post on a foot with a beam at y 30. Each pan hangs from one beam end on two strings.
void balance(QPainter& p)
{
    const QColor metal(70, 80, 100);
    p.setPen(QPen(metal, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 24), QPointF(50, 90));
    p.drawLine(QPointF(30, 92), QPointF(70, 92));
    p.drawLine(QPointF(12, 30), QPointF(88, 30));
    p.setPen(QPen(metal, 2));
    for (double x : {12.0, 88.0}) {
        p.drawLine(QPointF(x, 30), QPointF(x - 10, 58));
        p.drawLine(QPointF(x, 30), QPointF(x + 10, 58));
    }
    p.setBrush(QColor(190, 160, 60));
    for (double x : {12.0, 88.0})
        p.drawChord(QRectF(x - 12, 48, 24, 20), 180 * 16, 180 * 16);
}

// A small green badge at the top of the square; it is drawn after balance and covers the post's
// upper end.
void plusSign(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 125, 50));
    p.drawEllipse(QPointF(50, 11), 10, 10);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(44, 11), QPointF(56, 11));
    p.drawLine(QPointF(50, 5), QPointF(50, 17));
}

void okSign(QPainter& p)
{
    p.setPen(QPen(QColor(27, 94, 32), 3));
    p.setBrush(QColor(67, 160, 71));
    p.drawEllipse(QPointF(50, 50), 46, 46);
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(28, 52), QPointF(44, 68), QPointF(74, 34)}));
}

// Two crossed ribbons and a disc with an inner ring; only the colours differ between the two
// medals.
void medal(QPainter& p, const QColor& ribbon, const QColor& disc)
{
    p.setPen(QPen(kOutline, 2));
    p.setBrush(ribbon);
    p.drawPolygon(QPolygonF({QPointF(22, 2), QPointF(40, 2), QPointF(58, 44), QPointF(42, 48)}));
    p.drawPolygon(QPolygonF({QPointF(78, 2), QPointF(60, 2), QPointF(42, 44), QPointF(58, 48)}));
    p.setBrush(disc);
    p.drawEllipse(QPointF(50, 68), 28, 28);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 240, 180), 3));
    p.drawEllipse(QPointF(50, 68), 18, 18);
}

void raisedHand(QPainter& p)
{
    p.setPen(QPen(kOutline, 2.5));
    p.setBrush(QColor(241, 194, 125));
    // Fingers first, so that the palm covers their roots.
    const double tops[] = {18, 8, 10, 20};
    // Finger i starts at x 26 + 12i, and each height ends its finger at y 52 whatever its top.
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(26 + i * 12, tops[i], 11, 52 - tops[i]), 5, 5);
    p.save();
    // The thumb is drawn about the point (24, 62) and tilted 40° anticlockwise; save and restore
    // undo that transform for the palm.
    p.translate(24, 62);
    p.rotate(-40);
    p.drawRoundedRect(QRectF(-6, -30, 12, 34), 5, 5);
    p.restore();
    // The palm spans y 44 to 94, so it covers the finger bottoms between 44 and 52.
    p.drawRoundedRect(QRectF(24, 44, 52, 50), 12, 12);
}

} // namespace

MeanSymbol meanSymbol(int mean)
{
    struct Step
    {
        int upTo;
        MeanSymbol symbol;
    };
    static constexpr Step steps[] = {
        {20, MeanSymbol::Bomb},      {30, MeanSymbol::Attention20},    {40, MeanSymbol::Attention},
        {50, MeanSymbol::AngryFace}, {55, MeanSymbol::Balance},        {60, MeanSymbol::BalancePlus},
        {70, MeanSymbol::OkSign},    {80, MeanSymbol::GreenGoldMedal}, {90, MeanSymbol::RedMedal},
    };
    // Bounds are inclusive and ascending: 50 gives AngryFace, 51 gives Balance, and any mean at or
    // below 20 (negative ones too) gives Bomb.
    for (const Step& step : steps) {
        if (mean <= step.upTo)
            return step.symbol;
    }
    // Only a mean above 90 reaches here.
    return MeanSymbol::RaisedHand;
}

void paintMeanSymbol(QPainter& painter, MeanSymbol symbol, const QRectF& rect)
{
    // The square side is the smaller of the rect's width and height; the other direction keeps
    // equal margins.
    const double side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The square is centred in the rect, then scaled so the 100-unit drawing fills it exactly.
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / kSide, side / kSide);
    switch (symbol) {
    case MeanSymbol::Bomb:
        bomb(painter);
        break;
    case MeanSymbol::Attention20:
        attention(painter, QColor(255, 112, 0));
        break;
    case MeanSymbol::Attention:
        attention(painter, QColor(255, 213, 0));
        break;
    case MeanSymbol::AngryFace:
        angryFace(painter);
        break;
    case MeanSymbol::Balance:
        balance(painter);
        break;
    case MeanSymbol::BalancePlus:
        balance(painter);
        plusSign(painter);
        break;
    case MeanSymbol::OkSign:
        okSign(painter);
        break;
    case MeanSymbol::GreenGoldMedal:
        medal(painter, QColor(46, 125, 50), QColor(212, 175, 55));
        break;
    case MeanSymbol::RedMedal:
        medal(painter, QColor(198, 40, 40), QColor(211, 47, 47));
        break;
    case MeanSymbol::RaisedHand:
        raisedHand(painter);
        break;
    }
    painter.restore();
}

} // namespace corvela::correction
