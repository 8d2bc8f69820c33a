/*
 * Opens an in-memory zip archive with libzip and gives access to its parts by name and to the
 * relationship lists that link them. open keeps the bytes in a shared buffer that the zip handle
 * reads from, so both shared pointers travel together whenever a package is copied. Every other
 * method reads through m_zip and needs a package that open returned. part caps the unpacked size
 * and the markup count before any XML parser sees the bytes, and relationships builds on hasPart
 * and part to read the "_rels" part that sits beside a given part.
 */
#include "core/spreadsheet/XlsxPackage.h"

#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/XmlNames.h"

#include <QDir>

#include <pugixml.hpp>
#include <zip.h>

namespace corvela::spreadsheet {

QString XlsxPackage::damaged()
{
    return QStringLiteral("planilha danificada ou não é um arquivo xlsx");
}

Result<XlsxPackage> XlsxPackage::open(const QByteArray& bytes)
{
    // libzip takes no bytes at all for an archive without entries; an empty file is no workbook.
    if (bytes.isEmpty())
        return Result<XlsxPackage>::failure(damaged());
    // The buffer sits behind a shared pointer so that it lives as long as any copy of the package
    // whose zip handle reads from it.
    XlsxPackage package;
    package.m_bytes = std::make_shared<const QByteArray>(bytes);
    zip_error_t error;
    zip_error_init(&error);
    // The freep argument of 0 tells libzip not to free the buffer; its lifetime belongs to m_bytes
    // instead.
    zip_source_t* source = zip_source_buffer_create(package.m_bytes->constData(),
                                                    zip_uint64_t(package.m_bytes->size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Result<XlsxPackage>::failure(damaged());
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    // When opening fails the source still belongs to the caller and is freed here; on success the
    // archive owns it and zip_discard releases both.
    if (!archive) {
        zip_source_free(source);
        return Result<XlsxPackage>::failure(damaged());
    }
    package.m_zip.reset(archive, zip_discard);
    return package;
}

bool XlsxPackage::hasPart(const QString& name) const
{
    return zip_name_locate(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

Result<QByteArray> XlsxPackage::part(const QString& name) const
{
    // The lookup ignores case, like hasPart, so "XL/Workbook.xml" finds "xl/workbook.xml".
    const zip_int64_t index = zip_name_locate(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return Result<QByteArray>::failure(QStringLiteral("planilha incompleta: falta ") + name);
    zip_file_t* file = zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0);
    if (!file)
        return Result<QByteArray>::failure(damaged());
    // Read to the end rather than trusting the size the directory claims, and never past the limit:
    // a few kilobytes of deflated zeros unpack to gigabytes.
    QByteArray data;
    // Each zip_fread call yields at most 64 KiB. The loop stops before appending the chunk that
    // would pass kMaxPartBytes, so data never grows beyond the limit.
    char buffer[65536];
    zip_int64_t n = 0;
    bool tooLarge = false;
    while (!tooLarge && (n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        tooLarge = data.size() + n > kMaxPartBytes;
        if (!tooLarge)
            data.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    // Tags and attributes become nodes of the parsed document; count them before parsing.
    if (tooLarge || data.count('<') + data.count('=') > kMaxPartMarkup)
        return Result<QByteArray>::failure(
            QStringLiteral("planilha grande demais para um cadastro: %1 passa de %2 MB ou de %3 marcas "
                           "descompactada")
                .arg(name)
                .arg(kMaxPartBytes >> 20)
                .arg(kMaxPartMarkup));
    // n holds the last zip_fread result: 0 at a clean end and -1 on a read or checksum error,
    // which counts as a damaged file.
    if (n != 0)
        return Result<QByteArray>::failure(damaged());
    return data;
}

Result<QList<XlsxPackage::Relationship>> XlsxPackage::relationships(const QString& partName) const
{
    using R = Result<QList<Relationship>>;
    // For "xl/workbook.xml" slash is 2, giving folder "xl/" and "xl/_rels/workbook.xml.rels"; for
    // "" slash is -1, giving "_rels/.rels".
    const int slash = int(partName.lastIndexOf(u'/'));
    const QString folder = partName.left(slash + 1);
    const QString relsName =
        folder + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
    // A part without a relationship part has an empty list, not an error.
    if (!hasPart(relsName))
        return QList<Relationship>();
    const Result<QByteArray> xml = part(relsName);
    if (!xml)
        return R::failure(xml.error());
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.value().constData(), size_t(xml.value().size())))
        return R::failure(damaged());

    QList<Relationship> result;
    for (const pugi::xml_node node : children(doc.document_element(), "Relationship")) {
        // External targets are links outside the package, so they are not parts and are left out.
        if (QLatin1StringView(node.attribute("TargetMode").value()) == QLatin1StringView("External"))
            continue;
        const QString target = QString::fromUtf8(node.attribute("Target").value());
        // A leading "/" is relative to the package root; otherwise the target is relative to the
        // part's folder: "worksheets/sheet1.xml" from "xl/" becomes "xl/worksheets/sheet1.xml",
        // and cleanPath resolves any "../".
        const QString resolved = target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(folder + target);
        result.append({QString::fromUtf8(node.attribute("Id").value()),
                       QString::fromUtf8(node.attribute("Type").value()), resolved});
    }
    return result;
}

} // namespace corvela::spreadsheet
