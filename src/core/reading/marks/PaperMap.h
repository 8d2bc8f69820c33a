#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <vector>

namespace corvela::reading {

// The brightness of the bare paper all over a normalised sheet, as the r + g + b sum a pixel of
// it would have (765 for pure white, never below 255). Light falling off across a phone photo, or
// a shadow, darkens the paper itself, and a threshold fixed against white then reads it as marks;
// a grain measured against the paper where it lies is not fooled.
//
// The map is the sheet's morphological closing at a quarter of its size: every dark thing smaller
// than a mark (the marks, their rings, print) is filled in with the paper around it, while the
// edges of shadows, which are larger, stay where they are.
class PaperMap
{
public:
    // A sheet of pure white paper: the figures are measured against white.
    PaperMap() = default;
    // `mark` is the size of the largest dark thing to see through: a grain.
    PaperMap(const QImage& sheet, QSize mark);

    int at(QPoint pixel) const;

private:
    // One cell per 4 x 4 pixels, row by row.
    std::vector<quint16> m_level;
    int m_width = 0;
    int m_height = 0;
};

} // namespace corvela::reading
