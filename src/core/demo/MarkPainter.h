#pragma once

#include "core/demo/Dice.h"

#include <QChar>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace corvela::forms {
struct MarkGroup;
}

namespace corvela::demo {

// Sheets are filled on images of 300 dots per inch, the resolution scanners are set to.
inline constexpr int kSheetDpi = 300;

// How a question was answered.
enum class Fill
{
    Blank,
    Full,    // a dark, slightly off-centre fill
    Light,   // a faint pencil fill, 35-45 % dark
    Cross,   // an X drawn over the option
    Residue, // a full mark beside a badly erased one
    Double   // two full marks
};

// The symbols a faultless reader gives for a row: one per option, and those of no mark and of
// several marks.
struct RowSymbols
{
    QString options;
    QChar none;
    QChar several;
};
const RowSymbols& answerSymbols(); // "ABCDE", "." and "*"
const RowSymbols& pointSymbols();  // "0".."9" and "A", "-" and "0"

// Marks on a sheet image as a hand makes them, placed by the sheet layout's millimetres.
class MarkPainter
{
public:
    MarkPainter(QPainter& painter, Dice& dice, QSizeF markMm, bool round);

    // A full mark of the given grey at a mark centre.
    void fill(QPointF centreMm, int grey);
    // A full mark of a dark pencil.
    void fill(QPointF centreMm) { fill(centreMm, darkGrey()); }
    int darkGrey();
    // Marks option `answer` of a row as `how` says (`other` is the second option of a residue or
    // a double) and gives what a faultless reader gives.
    QChar row(const forms::MarkGroup& group, Fill how, int answer, int other, const RowSymbols& symbols);

private:
    void cross(QPointF centreMm);

    QPainter& m_painter;
    Dice& m_dice;
    QSizeF m_markMm;
    bool m_round;
};

// Millimetres on the paper as pixels of the sheet image.
double sheetPixels(double mm);

} // namespace corvela::demo
