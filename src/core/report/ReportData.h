#pragma once

#include <QImage>
#include <QMap>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace corvela {
class MemTable;
}

namespace corvela::report {

// The caller's tables, by the names the layout binds to (names compared without regard to case).
using DataSources = QMap<QString, const MemTable*>;

// What the caller answers while a report is prepared. Every member may be left empty.
struct ReportCallbacks
{
    // The value of [NAME]; asked again at every evaluation, so a value may change between sheets.
    std::function<QString(const QString& name)> value;
    // The image of a picture object, by the object's name.
    std::function<QImage(const QString& objectName)> picture;
    // Paints a drawing object into the rect (device units of the painter, fonts in points).
    std::function<void(const QString& objectName, QPainter& painter, const QRectF& rect)> draw;
    // Told whenever a band moves to another row of a source, so that answers that depend on the
    // row being printed (a student's QR code, a head text with the student's name) follow it.
    std::function<void(const QString& source, int row)> rowChanged;
    // Told after each finished page, with the number of pages made so far.
    std::function<void(int pages)> pageDone;
};

} // namespace corvela::report
