/*
 * Builds the empty tables of a reading template and answers questions about an open one. The
 * header and the region rows stay in memory. A region's grains stay serialised in its `objetos`
 * blob until abreObj decodes them into memObj. Each abreObj call replaces memObj, so the grains of
 * only one region are held at a time.
 */
#include "core/templates/ReadingTemplate.h"

#include "core/memtable/MemTableImage.h"

namespace corvela::templates {

namespace {

FieldDef integer(const char* name)
{
    return {QString::fromLatin1(name), FieldType::Integer};
}

FieldDef text(const char* name, quint16 size)
{
    return {QString::fromLatin1(name), FieldType::Text, size};
}

} // namespace

Status requireFields(const MemTable& table, std::initializer_list<const char*> fields, const QString& what)
{
    for (const char* field : fields)
        if (table.fieldIndex(QString::fromLatin1(field)) < 0)
            return Status::failure(what + QStringLiteral(" sem o campo ") + QString::fromLatin1(field));
    return Status::success();
}

int regionOrdinal(int ordem)
{
    // Reads the decimal text of the key. Example: 3012 gives "012", which is 12; 5001 gives 1;
    // 1000 gives 0.
    return QString::number(ordem).mid(1, 3).toInt();
}

int regionClock(int ordem)
{
    // Example: 3012 gives 12. Ordinals of 100 or more wrap round: 3105 gives 5.
    return ordem % 100;
}

MemTable ReadingTemplate::padraoTable()
{
    // `nomeima` holds 50 characters, which is why buildTemplate cuts the name to 50.
    return MemTable({text("nomeima", 50), integer("graoW"), integer("graoH"),
                     integer("a"),        integer("n"),     integer("t"),
                     integer("nt"),       integer("q"),     integer("nq"),
                     integer("p"),        integer("np"),    integer("e"),
                     integer("ne"),       integer("x"),     text("crop", 1),
                     integer("Wima"),     integer("Hima"),  integer("dpi"),
                     text("obs", 20),     text("obs2", 20), {QStringLiteral("massa"), FieldType::Blob}});
}

MemTable ReadingTemplate::modeloTable()
{
    return MemTable({integer("ordem"),
                     text("tp", 1),
                     integer("clock"),
                     integer("L"),
                     integer("T"),
                     integer("W"),
                     integer("H"),
                     {QStringLiteral("objetos"), FieldType::Blob}});
}

MemTable ReadingTemplate::objTable()
{
    return MemTable({integer("id"), integer("left"), integer("top")});
}

QSize ReadingTemplate::imageSize() const
{
    if (memPadrao.isEmpty())
        return {};
    // Only row 0 is read; an open template has a single header row.
    return QSize(memPadrao.integer(0, u"Wima"), memPadrao.integer(0, u"Hima"));
}

bool ReadingTemplate::hasBookletRegion() const
{
    for (int row = 0; row < memModelo.rowCount(); ++row)
        if (memModelo.text(row, u"tp") == region::booklet)
            return true;
    return false;
}

int ReadingTemplate::findRegion(int ordem) const
{
    return memModelo.find(u"ordem", ordem);
}

Status ReadingTemplate::abreObj(int regionRow)
{
    if (regionRow < 0 || regionRow >= memModelo.rowCount())
        return Status::failure(QStringLiteral("região inexistente"));
    // An empty blob is not an error. Area regions such as the QR code are built without grains,
    // and they get an empty grains table.
    const QByteArray image = memModelo.value(regionRow, u"objetos").toByteArray();
    if (image.isEmpty()) {
        memObj = objTable();
        return Status::success();
    }
    auto grains = memtable_image::read(image);
    if (!grains)
        return Status::failure(grains.error());
    // The fields are checked first so that fieldIndex(u"id") below finds the column for the sort.
    if (Status ok = requireFields(grains.value(), {"id", "left", "top"}, QStringLiteral("grãos")); !ok)
        return ok;
    memObj = std::move(grains).value();
    // Sorted so the grains come out in ascending `id`, whatever order the blob stored them in.
    memObj.sortRows({{memObj.fieldIndex(u"id")}});
    return Status::success();
}

} // namespace corvela::templates
