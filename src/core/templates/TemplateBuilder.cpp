/*
 * Turns a sheet layout measured in millimetres into a reading template. Builder converts each area
 * and each mark group into a region row, with positions taken from the frame's top-left corner and
 * scaled to normalised-image pixels. buildTemplate then adds the regions in type order and fills
 * the single header row with counts and sizes. generateForm lays out the sheet, then the printed
 * form, then builds the template from the sheet layout.
 */
#include "core/templates/TemplateBuilder.h"

#include "core/common/Rounding.h"
#include "core/forms/FormLayout.h"
#include "core/memtable/MemTableImage.h"

namespace corvela::templates {

namespace {

class Builder
{
public:
    // m_grainW and m_grainH read m_scale while being initialised. This works because m_scale is
    // declared before them, so reordering the fields would make them read it uninitialised.
    Builder(const forms::SheetLayout& layout, ReadingTemplate& out)
        : m_origin(layout.frame.topLeft()), m_scale(pixelsPerMm(layout)), m_out(out),
          m_grainW(roundEven(layout.markSize.width() * m_scale)),
          m_grainH(roundEven(layout.markSize.height() * m_scale))
    {
    }

    int grainW() const { return m_grainW; }
    int grainH() const { return m_grainH; }

    void addArea(int ordem, const QString& type, const QRectF& area) { addRegion(ordem, type, area, {}); }

    void addGroup(int base, const QString& type, const forms::MarkGroup& group)
    {
        MemTable grains = ReadingTemplate::objTable();
        for (int i = 0; i < group.centres.size(); ++i) {
            // The mark's centre, measured from the frame's corner, in pixels.
            const QPointF c = (group.centres.at(i) - m_origin) * m_scale;
            // Grain ids count from 1. Left and top are half a grain back from the centre: a centre
            // at x 120.0 with a grain width of 14 gives left 113.
            grains.appendRow({i + 1, roundEven(c.x() - m_grainW / 2.0), roundEven(c.y() - m_grainH / 2.0)});
        }
        // The key is the type's base plus the group's ordinal, so question 7 becomes 3007.
        addRegion(base + group.ordinal, type, group.area, memtable_image::write(grains));
    }

private:
    void addRegion(int ordem, const QString& type, const QRectF& area, const QByteArray& grains)
    {
        const QPointF topLeft = (area.topLeft() - m_origin) * m_scale;
        // `clock` is derived from the key, just as unpackTemplate recomputes it.
        m_out.memModelo.appendRow({ordem, type, regionClock(ordem), roundEven(topLeft.x()),
                                   roundEven(topLeft.y()), roundEven(area.width() * m_scale),
                                   roundEven(area.height() * m_scale), grains});
    }

    QPointF m_origin;
    double m_scale;
    ReadingTemplate& m_out;
    int m_grainW;
    int m_grainH;
};

} // namespace

double pixelsPerMm(const forms::SheetLayout& layout)
{
    // Example: a frame 200 mm wide gives 1000 / 200 = 5 px/mm.
    return kNormalisedWidth / layout.frame.width();
}

ReadingTemplate buildTemplate(const forms::SheetLayout& layout, const QString& name)
{
    ReadingTemplate t;
    Builder b(layout, t);
    // The QR area is always added. The booklet and writing regions are added only when the layout
    // has them.
    b.addArea(kQrOrdem, region::qr, layout.qr);
    if (layout.booklet)
        b.addGroup(kBookletBase, region::booklet, *layout.booklet);
    for (const forms::MarkGroup& column : layout.digitColumns)
        b.addGroup(kDigitBase, region::digit, column);
    for (const forms::MarkGroup& question : layout.questions)
        b.addGroup(kQuestionBase, region::question, question);
    for (const forms::MarkGroup& row : layout.pointsRows)
        b.addGroup(kPointsBase, region::points, row);
    if (layout.geometry.essay)
        b.addArea(kWritingOrdem, region::writing, layout.writing);

    const forms::FormGeometry& g = layout.geometry;
    // The header row is appended empty and then filled field by field, leaving `crop` and `massa`
    // unset.
    const int row = t.memPadrao.appendRow();
    const auto set = [&](const char* field, const QVariant& value) {
        t.memPadrao.setValue(row, QString::fromLatin1(field), value);
    };
    set("nomeima", name.left(50));
    set("graoW", b.grainW());
    set("graoH", b.grainH());
    set("a", 0);
    set("n", int(layout.digitColumns.size()));
    set("t", layout.booklet ? 1 : 0);
    set("nt", g.booklets);
    set("q", int(layout.questions.size()));
    set("nq", g.essay ? 0 : forms::kOptionsPerQuestion);
    set("p", int(layout.pointsRows.size()));
    set("np", g.essay ? forms::kPointsPerRow : 0);
    set("e", g.essay ? 1 : 0);
    set("ne", layout.writingLines);
    set("x", 0);
    set("Wima", kNormalisedWidth);
    set("Hima", roundEven(layout.frame.height() * pixelsPerMm(layout)));
    set("dpi", kTemplateDpi);
    set("obs", forms::paperCaption(g.paper));
    set("obs2", g.essay ? kEssayMark : QString());
    return t;
}

Result<GeneratedForm> generateForm(const forms::ShippedForm& form)
{
    auto sheet = forms::layoutSheet(form.geometry);
    if (!sheet)
        return Result<GeneratedForm>::failure(form.name + QStringLiteral(": ") + sheet.error());
    auto layout = forms::formLayout(sheet.value(), {form.name, form.fourPerPage});
    if (!layout)
        return Result<GeneratedForm>::failure(form.name + QStringLiteral(": ") + layout.error());
    // The template is built from the sheet layout and named after the form's `ref`. The form
    // layout is what gets printed.
    return GeneratedForm{layout.value(), buildTemplate(sheet.value(), form.ref)};
}

} // namespace corvela::templates
