// Reading templates come from the shared database or from a file, so their figures are outside
// input: any template must open or be refused, and one that opens must read a sheet without
// aborting or exhausting memory. The input changes figures of a real template (header sizes,
// region rectangles, grain positions), seven bytes a change, before it is packed, opened and used.
#include "core/forms/SheetLayout.h"
#include "core/memtable/MemTableImage.h"
#include "core/reading/pipeline/SheetReader.h"
#include "core/templates/TemplateBuilder.h"
#include "core/templates/TemplatePackage.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace corvela;

const QByteArray kKey = QByteArrayLiteral("Kv7mpR2mQx9wLt4e");

const templates::ReadingTemplate& baseTemplate()
{
    static const templates::ReadingTemplate t = [] {
        forms::FormGeometry g;
        g.paper = forms::Paper::A6;
        g.blank = true;
        g.digits = 4;
        g.booklets = 2;
        g.questions = forms::questionCapacity(g).value();
        return templates::buildTemplate(forms::layoutSheet(g).value(), QStringLiteral("FZ"));
    }();
    return t;
}

// A small scanned page: paper with the four corner squares and a few dark marks.
const QByteArray& sheetImage()
{
    static const QByteArray png = [] {
        QImage page(420, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        for (const QPoint corner : {QPoint(10, 10), QPoint(390, 10), QPoint(10, 570), QPoint(390, 570)})
            painter.fillRect(QRect(corner, QSize(20, 20)), Qt::black);
        for (int i = 0; i < 8; ++i)
            painter.fillRect(QRect(60 + 35 * i, 200 + 25 * i, 12, 8), Qt::black);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

qint32 take32(const uint8_t* p)
{
    qint32 value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void change(templates::ReadingTemplate& t, const uint8_t* op)
{
    static const char* const header[] = {"graoW", "graoH", "Wima", "Hima", "q", "n", "t"};
    static const char* const rect[] = {"L", "T", "W", "H", "ordem"};
    const int row = op[1] % t.memModelo.rowCount();
    const qint32 value = take32(op + 2);
    switch (op[0] % 3) {
    case 0:
        t.memPadrao.setValue(0, QString::fromLatin1(header[op[6] % 7]), value);
        break;
    case 1:
        t.memModelo.setValue(row, QString::fromLatin1(rect[op[6] % 5]), value);
        break;
    default: {
        auto grains = memtable_image::read(t.memModelo.value(row, u"objetos").toByteArray());
        if (!grains || grains.value().isEmpty())
            break;
        MemTable obj = std::move(grains).value();
        obj.setValue(op[6] % obj.rowCount(), op[6] & 0x80 ? u"top" : u"left", value);
        t.memModelo.setValue(row, u"objetos", memtable_image::write(obj));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    templates::ReadingTemplate t = baseTemplate();
    for (size_t at = 0; at + 7 <= size && at < 7 * 16; at += 7)
        change(t, data + at);
    auto opened = templates::unpackTemplate(templates::packTemplate(t, kKey), kKey);
    // Whatever bytes are left are a package of their own.
    if (size > 7 * 16)
        (void)templates::unpackTemplate(
            QByteArrayView(reinterpret_cast<const char*>(data + 7 * 16), qsizetype(size - 7 * 16)), kKey);
    if (!opened)
        return 0;
    reading::ReadingSettings settings;
    settings.marks.questionCount = 10;
    reading::SheetReader reader(opened.value(), settings);
    (void)reader.read(sheetImage());
    return 0;
}
