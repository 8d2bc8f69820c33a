/*
 * Converts a reading template to and from the stored package. Packing writes the regions' table
 * image into each header row's `massa`, then packs the header's image under the given key.
 * Unpacking reverses this, checks the required fields, clears `massa`, sorts the regions,
 * recomputes `clock` and checks the reader's limits.
 */
#include "core/templates/TemplatePackage.h"

#include "core/codecs/PackedBlob.h"
#include "core/memtable/MemTableImage.h"
#include "core/templates/TemplateLimits.h"

namespace corvela::templates {

QByteArray packTemplate(const ReadingTemplate& tpl, QByteArrayView key)
{
    // The header is a copy, so the caller's open template keeps its `massa` empty.
    MemTable header = tpl.memPadrao;
    for (int row = 0; row < header.rowCount(); ++row)
        header.setValue(row, u"massa", memtable_image::write(tpl.memModelo));
    return packed::pack(memtable_image::write(header), key, kPackageEntry);
}

Result<ReadingTemplate> unpackTemplate(QByteArrayView package, QByteArrayView key)
{
    using R = Result<ReadingTemplate>;
    auto entry = packed::unpack(package, key, kPackageEntry, packed::BlobKind::Template);
    if (!entry)
        return R::failure(entry.error());
    auto header = memtable_image::read(entry.value());
    if (!header)
        return R::failure(header.error());
    ReadingTemplate tpl;
    tpl.memPadrao = std::move(header).value();
    if (Status ok = requireFields(tpl.memPadrao, {"graoW", "graoH", "Wima", "Hima", "massa"},
                                  QStringLiteral("padrão"));
        !ok)
        return R::failure(ok.error());
    // Refused unless there is exactly one header row, since only row 0 is read from here on.
    if (tpl.memPadrao.rowCount() != 1)
        return R::failure(QStringLiteral("padrão sem cabeçalho"));
    auto regions = memtable_image::read(tpl.memPadrao.value(0, u"massa").toByteArray());
    if (!regions)
        return R::failure(regions.error());
    tpl.memModelo = std::move(regions).value();
    if (Status ok = requireFields(tpl.memModelo, {"ordem", "tp", "clock", "L", "T", "W", "H", "objetos"},
                                  QStringLiteral("regiões"));
        !ok)
        return R::failure(ok.error());
    // Cleared because the open template keeps its regions in memModelo only.
    tpl.memPadrao.setValue(0, u"massa", QVariant());
    const int ordem = tpl.memModelo.fieldIndex(u"ordem");
    tpl.memModelo.sortRows({{ordem}});
    const int clock = tpl.memModelo.fieldIndex(u"clock");
    for (int row = 0; row < tpl.memModelo.rowCount(); ++row)
        tpl.memModelo.setValue(row, clock, regionClock(tpl.memModelo.value(row, ordem).toInt()));
    // Checked last, on the sorted regions with their fresh `clock` values.
    if (Status ok = checkTemplate(tpl); !ok)
        return R::failure(ok.error());
    return tpl;
}

} // namespace corvela::templates
