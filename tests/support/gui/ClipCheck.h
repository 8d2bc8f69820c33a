#pragma once

#include <QList>
#include <QString>

class QAbstractItemView;
class QColor;
class QWidget;

namespace corvela::test {

// One text an operator cannot read whole: which widget (object name, class, text) and why.
struct ClipFault
{
    QString widget;
    QString reason;
};

// Every visible text under `root` that does not fit where it is drawn, measured with the widget's
// own font and style: labels, buttons, check boxes, radios, group box titles, line edit and combo
// texts, tab titles, header sections and grid columns narrower than their cells. Widgets that lie
// partly outside their parent, and readable widgets partly under another readable sibling, are
// reported too (a panel laid over a screen on purpose is not); a widget wholly under a later
// sibling is out of sight, and so is everything in it.
QList<ClipFault> clippedTexts(const QWidget* root);

// The grid's columns that do not lie wholly in its viewport (scrolled to the left): where every
// column must be seen at once.
QList<ClipFault> columnsOutOfView(const QAbstractItemView* view);

// Contrast of two colours as the web's accessibility guidelines measure it, from 1 (the same) to 21
// (black on white); ordinary text reads from kReadableContrast up.
double contrastRatio(const QColor& a, const QColor& b);
inline constexpr double kReadableContrast = 4.5;

// The grid's rows now shown whose text colour does not read on the background of its cell (the
// view's base colour where the model gives none).
QList<ClipFault> lowContrastCells(const QAbstractItemView* view);

// One line per fault, for a test's failure message.
QString describe(const QList<ClipFault>& faults);

} // namespace corvela::test
