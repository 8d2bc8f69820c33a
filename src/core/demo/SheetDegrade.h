#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace corvela::demo {

// What a scanner or a phone does to a sheet on its way to the reader.
enum class Degradation
{
    Scan300,
    Scan150,
    Skew,
    Turn90,
    Turn180,
    Jpeg40,
    Noise,
    Phone,
    Shadow
};

const QList<Degradation>& allDegradations();
QString degradationName(Degradation degradation);
// The sheet as the reader receives it: JPEG file bytes. Everything drawn follows from the seed.
QByteArray degrade(const QImage& sheet, Degradation degradation, quint32 seed);
// An image as the bytes of a file of this format ("JPG", "PNG" ...).
QByteArray encodeImage(const QImage& image, const char* format = "JPG", int quality = 90);

} // namespace corvela::demo
