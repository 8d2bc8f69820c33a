/*
 * Checks a reading template against the reader's limits before it is used. In order, it checks the
 * working image size, then the grain box, then each region's rectangle followed by that region's
 * grains, which are decoded here once. It stops at the first figure out of range, and its message
 * starts with "padrão inválido: ".
 */
#include "core/templates/TemplateLimits.h"

#include "core/memtable/MemTableImage.h"

#include <algorithm>

namespace corvela::templates {

namespace {

Status refuse(const QString& what)
{
    return Status::failure(QStringLiteral("padrão inválido: ") + what);
}

bool within(qint64 value, qint64 low, qint64 high)
{
    // Both ends are inclusive.
    return value >= low && value <= high;
}

// A position may lie a little off the working image (a region's reference bar lies to its right),
// never farther than the image is large.
bool nearImage(qint64 x, qint64 y, QSize image)
{
    // Computed in 64 bits so that doubling a large side cannot overflow. Example: for a width of
    // 1000, x may run from -1000 to 2000.
    return within(x, -image.width(), 2 * qint64(image.width())) &&
           within(y, -image.height(), 2 * qint64(image.height()));
}

Status checkGrains(const ReadingTemplate& tpl, int row, QSize image)
{
    const QByteArray bytes = tpl.memModelo.value(row, u"objetos").toByteArray();
    // Area regions carry no grains.
    if (bytes.isEmpty())
        return Status::success();
    const QString region = QStringLiteral("região %1").arg(tpl.memModelo.integer(row, u"ordem"));
    auto grains = memtable_image::read(bytes);
    if (!grains)
        return refuse(region + QStringLiteral(": ") + grains.error());
    const MemTable& obj = grains.value();
    if (Status ok = requireFields(obj, {"id", "left", "top"}, region + QStringLiteral(": grãos")); !ok)
        return ok;
    // The count is checked before the positions, so an oversized grain table is refused without
    // scanning it.
    if (obj.rowCount() > kMaxRegionGrains)
        return refuse(
            region +
            QStringLiteral(" com %1 grãos (no máximo %2)").arg(obj.rowCount()).arg(kMaxRegionGrains));
    for (int i = 0; i < obj.rowCount(); ++i)
        if (!nearImage(obj.integer(i, u"left"), obj.integer(i, u"top"), image))
            return refuse(region + QStringLiteral(": grão %1 fora da imagem").arg(obj.integer(i, u"id")));
    return Status::success();
}

} // namespace

Status checkTemplate(const ReadingTemplate& tpl)
{
    const MemTable& header = tpl.memPadrao;
    const QSize image = tpl.imageSize();
    // A template without a header gives a 0 x 0 image and is refused here, which is why the header
    // reads below can use row 0. The product is taken in 64 bits: 8000 x 8000 sides pass on their
    // own, but 64 million pixels exceed the limit.
    if (!within(image.width(), kMinWorkingSide, kMaxWorkingSide) ||
        !within(image.height(), kMinWorkingSide, kMaxWorkingSide) ||
        qint64(image.width()) * image.height() > kMaxWorkingPixels)
        return refuse(QStringLiteral("imagem de trabalho %1 x %2 (de %3 a %4 pixels por lado, no máximo %5 "
                                     "milhões de pixels)")
                          .arg(image.width())
                          .arg(image.height())
                          .arg(kMinWorkingSide)
                          .arg(kMaxWorkingSide)
                          .arg(kMaxWorkingPixels / 1'000'000));
    const int grainW = header.integer(0, u"graoW");
    const int grainH = header.integer(0, u"graoH");
    // The upper bound is the smaller of 400 and the image side, so a grain is never larger than
    // the image it is read from.
    if (!within(grainW, 1, std::min(kMaxGrainSide, image.width())) ||
        !within(grainH, 1, std::min(kMaxGrainSide, image.height())))
        return refuse(QStringLiteral("grão %1 x %2 (de 1 a %3 pixels por lado)")
                          .arg(grainW)
                          .arg(grainH)
                          .arg(kMaxGrainSide));
    const MemTable& regions = tpl.memModelo;
    for (int row = 0; row < regions.rowCount(); ++row) {
        const int width = regions.integer(row, u"W");
        const int height = regions.integer(row, u"H");
        // A width or height of 0 is accepted. Only the top-left corner has to lie near the image.
        if (!within(width, 0, image.width()) || !within(height, 0, image.height()) ||
            !nearImage(regions.integer(row, u"L"), regions.integer(row, u"T"), image))
            return refuse(QStringLiteral("região %1 fora da imagem").arg(regions.integer(row, u"ordem")));
        if (Status ok = checkGrains(tpl, row, image); !ok)
            return ok;
    }
    return Status::success();
}

} // namespace corvela::templates
