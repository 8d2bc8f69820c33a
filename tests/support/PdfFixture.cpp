/*
 * Writes a several-page test PDF in which page n carries n black squares, so a reader can tell the
 * pages apart by counting them.
 */
#include "support/PdfFixture.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace corvela::test {

bool writeSquaresPdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // The writer already stands on page one, so only later pages ask for a new page; a failure
        // there returns false before anything more is painted.
        if (page > 1 && !writer.newPage())
            return false;
        // At 300 dpi each square is 300 units (one inch) wide and they step 400 apart from 200, so
        // page 3 fills x from 200 to 1400.
        for (int square = 0; square < page; ++square)
            painter.fillRect(200 + square * 400, 200, 300, 300, Qt::black);
    }
    return painter.end();
}

} // namespace corvela::test
