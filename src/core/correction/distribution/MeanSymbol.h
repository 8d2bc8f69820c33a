#pragma once

#include <QRectF>

class QPainter;

namespace corvela::correction {

// The picture that grades a code's mean on the distribution report.
enum class MeanSymbol
{
    Bomb,           // up to 20
    Attention20,    // above 20, up to 30
    Attention,      // up to 40
    AngryFace,      // up to 50
    Balance,        // up to 55
    BalancePlus,    // up to 60
    OkSign,         // up to 70
    GreenGoldMedal, // up to 80
    RedMedal,       // up to 90
    RaisedHand,     // above 90
};

MeanSymbol meanSymbol(int mean);

// Simple vector pictures, so that they scale to any printer; fitted into the largest square of
// the rect.
void paintMeanSymbol(QPainter& painter, MeanSymbol symbol, const QRectF& rect);

} // namespace corvela::correction
