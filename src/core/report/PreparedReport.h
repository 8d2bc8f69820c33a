#pragma once

#include "core/report/ReportLayout.h"

#include <QImage>
#include <QList>
#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

namespace corvela::report {

// One positioned drawing of a prepared page; rects are millimetres from the sheet's top-left corner.
struct DrawCommand
{
    enum class Kind
    {
        Text,
        Line,
        Rectangle,
        Ellipse,
        Image,
        Picture, // recorded painting of a drawing object
    };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    FontStyle font;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    PenStyle pen;
    QColor fill;
    QImage image;
    // Shared and made only for drawings: most commands are texts and marks.
    std::shared_ptr<const QPicture> picture;
    QRectF pictureBounds; // the rect the drawing callback was given, in the picture's own units
};

struct PreparedPage
{
    QSizeF size; // millimetres, as printed
    QList<DrawCommand> commands;
};

// The pages of a prepared report, the same for the preview, the printer, PDF and JPEG.
class PreparedReport
{
public:
    int pageCount() const { return int(m_pages.size()); }
    const PreparedPage& page(int index) const { return m_pages.at(index); }
    PreparedPage& page(int index) { return m_pages[index]; }
    const QList<PreparedPage>& pages() const { return m_pages; }

    void addPage(PreparedPage page) { m_pages.append(std::move(page)); }
    // Gathers several reports into one document.
    void append(const PreparedReport& other) { m_pages.append(other.m_pages); }

private:
    QList<PreparedPage> m_pages;
};

} // namespace corvela::report
