/*
 * Reads and writes report layouts as JSON. parseLayout parses the document and hands the page and
 * each band to a Reader, which checks keys, types and minimum values and keeps the first error
 * together with its JSON path, such as bands[2].objects[0].rect; later checks never overwrite it,
 * and the loops over bands and objects stop once one has failed. Only after all bands are read
 * does checkLinks check names and references between bands. writeLayout goes the other way through
 * the *Json helpers, using the same key names and name tables and leaving out empty texts and
 * flags that are false.
 */
#include "core/report/LayoutJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <optional>
#include <utility>

namespace corvela::report {

namespace {

// A named paper size in millimetres, given as width by height.
struct Paper
{
    const char* name;
    QSizeF size;
};

// More cards across a page than any sheet could hold is a fault of the layout.
constexpr int kMaxColumns = 100;

// Names are matched ignoring case when reading; when writing, a page whose size equals one of
// these is written by name.
const std::array<Paper, 3> kPapers{{{"A4", {210, 297}}, {"A5", {148, 210}}, {"A6", {105, 148}}}};

// Shared by lookUp when reading and by nameOf when writing, so each kind's JSON word is set in one
// place; words are matched with case.
const std::array<std::pair<BandKind, const char*>, 10> kBandKinds{{
    {BandKind::ReportTitle, "reportTitle"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::MasterData, "masterData"},
    {BandKind::Detail, "detail"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Child, "child"},
    {BandKind::CrossTab, "crossTab"},
    {BandKind::PageFooter, "pageFooter"},
    {BandKind::Summary, "summary"},
}};

const std::array<std::pair<ObjectKind, const char*>, 7> kObjectKinds{{
    {ObjectKind::Text, "text"},
    {ObjectKind::Line, "line"},
    {ObjectKind::Rectangle, "rectangle"},
    {ObjectKind::Ellipse, "ellipse"},
    {ObjectKind::Picture, "picture"},
    {ObjectKind::Drawing, "drawing"},
    {ObjectKind::Marks, "marks"},
}};

// The words accepted for halign and valign, each mapped to a single Qt alignment flag.
const std::array<std::pair<Qt::Alignment, const char*>, 3> kHorizontal{
    {{Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "center"}, {Qt::AlignRight, "right"}}};
const std::array<std::pair<Qt::Alignment, const char*>, 3> kVertical{
    {{Qt::AlignTop, "top"}, {Qt::AlignVCenter, "middle"}, {Qt::AlignBottom, "bottom"}}};

// Linear search by exact, case-sensitive name; nullopt tells the caller to report an unknown word.
template <typename T, std::size_t N>
std::optional<T> lookUp(const std::array<std::pair<T, const char*>, N>& table, const QString& word)
{
    for (const auto& [value, name] : table) {
        if (word == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

// Reverse lookup; a value not in the table gives an empty string, as an alignment with several
// horizontal flags would.
template <typename T, std::size_t N>
QString nameOf(const std::array<std::pair<T, const char*>, N>& table, T value)
{
    for (const auto& [v, name] : table) {
        if (v == value)
            return QString::fromLatin1(name);
    }
    return {};
}

// Builds the dotted error path: at("page", "size") is "page.size", and at the root, where path is
// empty, the key stands alone.
QString at(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

// Reads one JSON object; the first fault is kept and every later read is skipped.
class Reader
{
public:
    // Writes into the caller's string, which must outlive the reader and start empty, since any
    // non-empty value counts as failed.
    explicit Reader(QString& error) : m_error(error) {}

    bool failed() const { return !m_error.isEmpty(); }

    // Returns false so a check can end with return fail(...); a second call keeps the first
    // message.
    bool fail(const QString& path, const QString& message)
    {
        if (m_error.isEmpty())
            m_error = path + QStringLiteral(": ") + message;
        return false;
    }

    // Fails on the first key not in allowed; keys in allowed but absent from o are not required
    // here.
    bool keys(const QJsonObject& o, const QString& path, std::initializer_list<const char*> allowed)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : allowed)
                known = known || it.key() == QLatin1String(k);
            if (!known)
                return fail(at(path, it.key()), QStringLiteral("chave desconhecida"));
        }
        return true;
    }

    // A missing key gives the fallback; a non-string fails but still returns toString of the
    // value, which is empty, so the caller carries on.
    QString text(const QJsonObject& o, const QString& path, const char* key, const QString& fallback = {})
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isString())
            fail(at(path, QLatin1String(key)), QStringLiteral("esperado um texto"));
        return v.toString();
    }

    // A missing key and an empty string both fail as required.
    QString required(const QJsonObject& o, const QString& path, const char* key)
    {
        const QString t = text(o, path, key);
        if (t.isEmpty())
            fail(at(path, QLatin1String(key)), QStringLiteral("obrigatório"));
        return t;
    }

    // The default minimum of -1e9 lets almost any number through; a value below the minimum is
    // reported yet still returned, and the stored error makes parseLayout fail anyway.
    double number(const QJsonObject& o, const QString& path, const char* key, double fallback,
                  double minimum = -1e9)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble()) {
            fail(at(path, QLatin1String(key)), QStringLiteral("esperado um número"));
            return fallback;
        }
        if (v.toDouble() < minimum)
            fail(at(path, QLatin1String(key)), QStringLiteral("o valor deve ser no mínimo %1").arg(minimum));
        return v.toDouble();
    }

    bool flag(const QJsonObject& o, const QString& path, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(at(path, QLatin1String(key)), QStringLiteral("esperado true ou false"));
        return v.toBool();
    }

    // QColor::fromString takes names such as "red" and hex forms; an invalid colour is still
    // returned, but the stored error fails the parse.
    QColor colour(const QJsonObject& o, const QString& path, const char* key, const QColor& fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        const QColor c = QColor::fromString(v.toString());
        if (!v.isString() || !c.isValid())
            fail(at(path, QLatin1String(key)), QStringLiteral("cor inválida"));
        return c;
    }

    // A non-object gives an empty QJsonObject, so the reads that follow find no keys and fall back
    // to defaults.
    QJsonObject object(const QJsonValue& v, const QString& path)
    {
        if (!v.isObject())
            fail(path, QStringLiteral("esperado um objeto"));
        return v.toObject();
    }

    // count -1 means any non-empty length, otherwise the exact length is required; every element
    // is appended, non-numbers as 0, so a list of four with a bad element still has size 4 and
    // only the stored error marks it.
    QList<double> numbers(const QJsonValue& v, const QString& path, qsizetype count, const QString& expected)
    {
        QList<double> out;
        const QJsonArray a = v.toArray();
        bool good = v.isArray() && (count < 0 ? !a.isEmpty() : a.size() == count);
        for (const QJsonValue& e : a) {
            good = good && e.isDouble();
            out.append(e.toDouble());
        }
        if (!good)
            fail(path, QStringLiteral("esperado ") + expected);
        return out;
    }

    // Without a font key the FontStyle defaults stay; when given, size must be at least 1 and bold
    // is false unless set.
    FontStyle font(const QJsonObject& o, const QString& path)
    {
        FontStyle f;
        if (!o.contains(QLatin1String("font")))
            return f;
        const QString p = at(path, QStringLiteral("font"));
        const QJsonObject fo = object(o.value(QLatin1String("font")), p);
        keys(fo, p, {"family", "size", "bold"});
        f.family = text(fo, p, "family", f.family);
        f.size = number(fo, p, "size", f.size, 1);
        f.bold = flag(fo, p, "bold");
        return f;
    }

    // Without a pen key the PenStyle defaults stay; a width of 0 is allowed.
    PenStyle pen(const QJsonObject& o, const QString& path)
    {
        PenStyle pen;
        if (!o.contains(QLatin1String("pen")))
            return pen;
        const QString p = at(path, QStringLiteral("pen"));
        const QJsonObject po = object(o.value(QLatin1String("pen")), p);
        keys(po, p, {"width", "colour"});
        pen.width = number(po, p, "width", pen.width, 0);
        pen.colour = colour(po, p, "colour", pen.colour);
        return pen;
    }

    PageSetup page(const QJsonValue& v, const QString& path);
    ReportObject reportObject(const QJsonValue& v, const QString& path);
    Band band(const QJsonValue& v, const QString& path);
    CrossTabSetup crossTab(const QJsonValue& v, const QString& path);

private:
    QString& m_error;
};

PageSetup Reader::page(const QJsonValue& v, const QString& path)
{
    PageSetup page;
    // A missing page keeps the PageSetup defaults.
    if (v.isUndefined())
        return page;
    const QJsonObject o = object(v, path);
    keys(o, path, {"size", "orientation", "margins"});
    const QJsonValue size = o.value(QLatin1String("size"));
    const QString sizePath = at(path, QStringLiteral("size"));
    // The size is either a paper name from kPapers or an object with width and height; any other
    // JSON type fails.
    if (size.isString()) {
        const auto paper = std::find_if(kPapers.begin(), kPapers.end(), [&](const Paper& p) {
            return size.toString().compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0;
        });
        if (paper == kPapers.end())
            fail(sizePath, QStringLiteral("tamanho de papel desconhecido \"%1\"").arg(size.toString()));
        else
            page.size = paper->size;
    } else if (size.isObject()) {
        const QJsonObject so = size.toObject();
        keys(so, sizePath, {"width", "height"});
        // Both dimensions are required and must be at least 1; a missing one fails here and is
        // read as 0.
        if (!so.contains(QLatin1String("width")) || !so.contains(QLatin1String("height")))
            fail(sizePath, QStringLiteral("esperado width e height"));
        page.size = QSizeF(number(so, sizePath, "width", 0, 1), number(so, sizePath, "height", 0, 1));
    } else if (!size.isUndefined()) {
        fail(sizePath, QStringLiteral("esperado \"A4\", \"A5\", \"A6\" ou {width, height}"));
    }
    const QString orientation = text(o, path, "orientation", QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        fail(at(path, QStringLiteral("orientation")), QStringLiteral("esperado portrait ou landscape"));
    page.landscape = orientation == QLatin1String("landscape");
    if (o.contains(QLatin1String("margins"))) {
        const QString mp = at(path, QStringLiteral("margins"));
        const QJsonObject mo = object(o.value(QLatin1String("margins")), mp);
        keys(mo, mp, {"left", "top", "right", "bottom"});
        page.margins = QMarginsF(number(mo, mp, "left", 0, 0), number(mo, mp, "top", 0, 0),
                                 number(mo, mp, "right", 0, 0), number(mo, mp, "bottom", 0, 0));
    }
    // Margins are checked against sheetSize only when nothing has failed yet, so an earlier bad
    // size or margin is reported at its own path instead; the sum of opposite margins must be
    // strictly less than the sheet, so on a sheet 210 wide, margins of 110 and 100 fail.
    const QSizeF sheet = page.sheetSize();
    if (!failed() && (page.margins.left() + page.margins.right() >= sheet.width() ||
                      page.margins.top() + page.margins.bottom() >= sheet.height()))
        fail(at(path, QStringLiteral("margins")), QStringLiteral("as margens não cabem na página"));
    return page;
}

ReportObject Reader::reportObject(const QJsonValue& v, const QString& path)
{
    ReportObject r;
    const QJsonObject o = object(v, path);
    // A non-object has already failed, so nothing more could be recorded and a default object is
    // returned at once.
    if (failed())
        return r;
    const QString type = required(o, path, "type");
    const auto kind = lookUp(kObjectKinds, type);
    if (!kind) {
        fail(at(path, QStringLiteral("type")), QStringLiteral("tipo desconhecido \"%1\"").arg(type));
        return r;
    }
    r.kind = *kind;
    // The allowed keys depend on the kind, so a text key on a line object is rejected as unknown.
    switch (r.kind) {
    case ObjectKind::Text:
        keys(o, path,
             {"type", "name", "rect", "visible", "font", "colour", "halign", "valign", "wrap", "text"});
        break;
    case ObjectKind::Line:
        keys(o, path, {"type", "name", "rect", "visible", "pen"});
        break;
    case ObjectKind::Rectangle:
    case ObjectKind::Ellipse:
        keys(o, path, {"type", "name", "rect", "visible", "pen", "fill"});
        break;
    case ObjectKind::Picture:
    case ObjectKind::Drawing:
        keys(o, path, {"type", "name", "rect", "visible"});
        break;
    case ObjectKind::Marks:
        keys(
            o, path,
            {"type", "name", "rect", "visible", "pen", "shape", "markSize", "centres", "fill", "fillColour"});
        break;
    }
    r.name = text(o, path, "name");
    const QList<double> rect = numbers(o.value(QLatin1String("rect")), at(path, QStringLiteral("rect")), 4,
                                       QStringLiteral("[x, y, largura, altura]"));
    // rect is set only when exactly four values came back; lines are left out of the negative-size
    // check, but every other kind must have width and height of zero or more.
    if (rect.size() == 4)
        r.rect = QRectF(rect[0], rect[1], rect[2], rect[3]);
    if (!failed() && r.kind != ObjectKind::Line && (r.rect.width() < 0 || r.rect.height() < 0))
        fail(at(path, QStringLiteral("rect")), QStringLiteral("largura e altura não podem ser negativas"));
    // The common fields are read for every kind; keys not allowed for this kind were already
    // rejected, so they come back as defaults.
    r.visible = text(o, path, "visible");
    r.font = font(o, path);
    r.colour = colour(o, path, "colour", r.colour);
    const QString h = text(o, path, "halign", QStringLiteral("left"));
    const QString va = text(o, path, "valign", QStringLiteral("top"));
    const auto hAlign = lookUp(kHorizontal, h);
    const auto vAlign = lookUp(kVertical, va);
    if (!hAlign)
        fail(at(path, QStringLiteral("halign")), QStringLiteral("esperado left, center ou right"));
    if (!vAlign)
        fail(at(path, QStringLiteral("valign")), QStringLiteral("esperado top, middle ou bottom"));
    // The alignment is replaced only when both words are valid; otherwise the ReportObject default
    // stays and the error is stored.
    if (hAlign && vAlign)
        r.alignment = *hAlign | *vAlign;
    r.wordWrap = flag(o, path, "wrap");
    r.text = text(o, path, "text");
    r.pen = pen(o, path);
    if (r.kind == ObjectKind::Marks) {
        const QString shape = text(o, path, "shape", QStringLiteral("round"));
        if (shape != QLatin1String("round") && shape != QLatin1String("rectangular"))
            fail(at(path, QStringLiteral("shape")), QStringLiteral("esperado round ou rectangular"));
        // Anything but "round" becomes Rectangular, but an unknown word has already failed above.
        r.markShape = shape == QLatin1String("round") ? MarkShape::Round : MarkShape::Rectangular;
        const QString sizePath = at(path, QStringLiteral("markSize"));
        const QList<double> size =
            numbers(o.value(QLatin1String("markSize")), sizePath, 2, QStringLiteral("[largura, altura]"));
        if (size.size() == 2)
            r.markSize = QSizeF(size[0], size[1]);
        // QSizeF::isEmpty is true when either side is zero or negative, so such a mark size fails,
        // unless an earlier error is already stored.
        if (!failed() && r.markSize.isEmpty())
            fail(sizePath, QStringLiteral("as marcas precisam de largura e altura"));
        r.centres = numbers(o.value(QLatin1String("centres")), at(path, QStringLiteral("centres")), -1,
                            QStringLiteral("uma lista de números"));
        // fill is kept as an expression and evaluated when the band is laid out, giving the index
        // of the filled mark.
        r.markFill = text(o, path, "fill");
        r.markColour = colour(o, path, "fillColour", r.markColour);
    } else {
        // Other kinds take fill as a colour; the invalid default QColor stands for no fill and is
        // left out again when writing.
        r.fill = colour(o, path, "fill", QColor());
    }
    return r;
}

CrossTabSetup Reader::crossTab(const QJsonValue& v, const QString& path)
{
    CrossTabSetup c;
    const QJsonObject o = object(v, path);
    keys(o, path,
         {"source", "rows", "columns", "cells", "corner", "rowHeaderWidth", "cellWidth", "font", "pen"});
    c.source = required(o, path, "source");
    c.rowField = required(o, path, "rows");
    c.columnField = required(o, path, "columns");
    c.cellField = required(o, path, "cells");
    c.corner = text(o, path, "corner");
    // The row header may be 0 wide, but each value cell must be at least 1 wide.
    c.rowHeaderWidth = number(o, path, "rowHeaderWidth", c.rowHeaderWidth, 0);
    c.cellWidth = number(o, path, "cellWidth", c.cellWidth, 1);
    c.font = font(o, path);
    c.pen = pen(o, path);
    return c;
}

Band Reader::band(const QJsonValue& v, const QString& path)
{
    Band b;
    const QJsonObject o = object(v, path);
    if (failed())
        return b;
    const QString type = required(o, path, "type");
    const auto kind = lookUp(kBandKinds, type);
    if (!kind) {
        fail(at(path, QStringLiteral("type")), QStringLiteral("tipo desconhecido \"%1\"").arg(type));
        return b;
    }
    b.kind = *kind;
    // All bands share one set of allowed keys, whatever their kind; which of them are required
    // depends on the kind, below.
    keys(o, path,
         {"type", "name", "height", "stretch", "startNewPage", "visible", "source", "columns", "master",
          "masterField", "detailField", "condition", "group", "parent", "crossTab", "objects"});
    b.name = text(o, path, "name");
    b.height = number(o, path, "height", 0, 0);
    b.stretch = flag(o, path, "stretch");
    b.startNewPage = flag(o, path, "startNewPage");
    b.visible = text(o, path, "visible");
    // MasterData and Detail bands must name a source; for other kinds it is optional.
    const bool data = b.kind == BandKind::MasterData || b.kind == BandKind::Detail;
    b.source = data ? required(o, path, "source") : text(o, path, "source");
    // columns is read as a double of at least 1 and capped at kMaxColumns before the int
    // conversion, so a value like 2.5 becomes 2 without an error.
    const double columns = number(o, path, "columns", 1, 1);
    if (columns > kMaxColumns)
        fail(at(path, QStringLiteral("columns")), QStringLiteral("no máximo %1 colunas").arg(kMaxColumns));
    b.columns = int(std::min(columns, double(kMaxColumns)));
    // Detail and GroupHeader bands must name a master; checkLinks later checks that it names a
    // data band.
    b.master = (b.kind == BandKind::Detail || b.kind == BandKind::GroupHeader) ? required(o, path, "master")
                                                                               : text(o, path, "master");
    b.masterField = text(o, path, "masterField");
    b.detailField = text(o, path, "detailField");
    // The two join fields must be given together or both left out.
    if (b.masterField.isEmpty() != b.detailField.isEmpty())
        fail(path, QStringLiteral("masterField e detailField vão juntos"));
    b.condition =
        b.kind == BandKind::GroupHeader ? required(o, path, "condition") : text(o, path, "condition");
    b.group = b.kind == BandKind::GroupFooter ? required(o, path, "group") : text(o, path, "group");
    b.parent = b.kind == BandKind::Child ? required(o, path, "parent") : text(o, path, "parent");
    // Only CrossTab bands read the crossTab object; other kinds accept the key but ignore it, and
    // a CrossTab band without it fails as not an object.
    if (b.kind == BandKind::CrossTab)
        b.crossTab = crossTab(o.value(QLatin1String("crossTab")), at(path, QStringLiteral("crossTab")));
    const QJsonValue objects = o.value(QLatin1String("objects"));
    if (!objects.isUndefined() && !objects.isArray())
        fail(at(path, QStringLiteral("objects")), QStringLiteral("esperada uma lista"));
    const QJsonArray list = objects.toArray();
    // Objects are read in order and reading stops at the first failure, so the error names the
    // first bad object.
    for (qsizetype i = 0; i < list.size() && !failed(); ++i)
        b.objects.append(reportObject(list[i], path + QStringLiteral(".objects[%1]").arg(i)));
    return b;
}

// References between bands, checked once every band is read.
QString checkLinks(const ReportLayout& layout)
{
    // Bands are checked in order and the first problem found is returned as the message; an empty
    // string means all links hold.
    for (qsizetype i = 0; i < layout.bands.size(); ++i) {
        const Band& b = layout.bands[i];
        const QString path = QStringLiteral("bands[%1]").arg(i);
        // True only for a band found by that name that is not b itself and whose kind is one of
        // kinds.
        const auto refersTo = [&](const QString& name, std::initializer_list<BandKind> kinds) {
            const Band* target = layout.band(name);
            return target && target != &b &&
                   std::find(kinds.begin(), kinds.end(), target->kind) != kinds.end();
        };
        // If looking up this band's name finds a different band, another band shares the name;
        // unnamed bands are not checked.
        if (!b.name.isEmpty() && layout.band(b.name) != &b)
            return path + QStringLiteral(".name: nome repetido \"%1\"").arg(b.name);
        if ((b.kind == BandKind::Detail || b.kind == BandKind::GroupHeader) &&
            !refersTo(b.master, {BandKind::MasterData, BandKind::Detail}))
            return path + QStringLiteral(".master: não há banda de dados \"%1\"").arg(b.master);
        if (b.kind == BandKind::GroupFooter && !refersTo(b.group, {BandKind::GroupHeader}))
            return path + QStringLiteral(".group: não há cabeçalho de grupo \"%1\"").arg(b.group);
        if (b.kind == BandKind::Child && !layout.band(b.parent))
            return path + QStringLiteral(".parent: não há banda \"%1\"").arg(b.parent);
        if (b.kind == BandKind::Child && layout.band(b.parent) == &b)
            return path + QStringLiteral(".parent: a banda não pode seguir a si mesma");
        // Reached only after the master check above has passed, so layout.band(b.master) is
        // non-null here; a master laid out in more than one column cannot carry a detail or a
        // group.
        if ((b.kind == BandKind::Detail || b.kind == BandKind::GroupHeader) &&
            layout.band(b.master)->columns > 1)
            return path + QStringLiteral(".master: banda em colunas não aceita detalhe nem grupo");
    }
    return {};
}

QJsonArray toArray(std::initializer_list<double> values)
{
    QJsonArray a;
    for (double v : values)
        a.append(v);
    return a;
}

// Fully opaque colours are written as #rrggbb, others as #aarrggbb so the alpha survives a round
// trip.
QString colourName(const QColor& c)
{
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Family and size are always written; bold only when true, since the reader takes a missing flag
// as false.
QJsonObject fontJson(const FontStyle& f)
{
    QJsonObject o{{QStringLiteral("family"), f.family}, {QStringLiteral("size"), f.size}};
    if (f.bold)
        o.insert(QStringLiteral("bold"), true);
    return o;
}

QJsonObject penJson(const PenStyle& p)
{
    return {{QStringLiteral("width"), p.width}, {QStringLiteral("colour"), colourName(p.colour)}};
}

// Empty texts are left out; reading them back gives the same empty default.
void putText(QJsonObject& o, const char* key, const QString& value)
{
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

// type and rect are always written; the remaining keys depend on the kind, as in the reader.
QJsonObject objectJson(const ReportObject& r)
{
    QJsonObject o{
        {QStringLiteral("type"), nameOf(kObjectKinds, r.kind)},
        {QStringLiteral("rect"), toArray({r.rect.x(), r.rect.y(), r.rect.width(), r.rect.height()})}};
    putText(o, "name", r.name);
    putText(o, "visible", r.visible);
    switch (r.kind) {
    case ObjectKind::Text:
        o.insert(QStringLiteral("text"), r.text);
        o.insert(QStringLiteral("font"), fontJson(r.font));
        o.insert(QStringLiteral("colour"), colourName(r.colour));
        o.insert(QStringLiteral("halign"), nameOf(kHorizontal, r.alignment & Qt::AlignHorizontal_Mask));
        o.insert(QStringLiteral("valign"), nameOf(kVertical, r.alignment & Qt::AlignVertical_Mask));
        if (r.wordWrap)
            o.insert(QStringLiteral("wrap"), true);
        break;
    case ObjectKind::Line:
        o.insert(QStringLiteral("pen"), penJson(r.pen));
        break;
    case ObjectKind::Rectangle:
    case ObjectKind::Ellipse:
        o.insert(QStringLiteral("pen"), penJson(r.pen));
        if (r.fill.isValid())
            o.insert(QStringLiteral("fill"), colourName(r.fill));
        break;
    case ObjectKind::Picture:
    case ObjectKind::Drawing:
        break;
    case ObjectKind::Marks: {
        o.insert(QStringLiteral("pen"), penJson(r.pen));
        o.insert(QStringLiteral("shape"),
                 r.markShape == MarkShape::Round ? QStringLiteral("round") : QStringLiteral("rectangular"));
        o.insert(QStringLiteral("markSize"), toArray({r.markSize.width(), r.markSize.height()}));
        QJsonArray centres;
        for (double c : r.centres)
            centres.append(c);
        o.insert(QStringLiteral("centres"), centres);
        putText(o, "fill", r.markFill);
        // The fill colour is always written for marks, even when no fill expression is set.
        o.insert(QStringLiteral("fillColour"), colourName(r.markColour));
        break;
    }
    }
    return o;
}

QJsonObject bandJson(const Band& b)
{
    // type and height are always written, even when height is 0.
    QJsonObject o{{QStringLiteral("type"), nameOf(kBandKinds, b.kind)}, {QStringLiteral("height"), b.height}};
    putText(o, "name", b.name);
    if (b.stretch)
        o.insert(QStringLiteral("stretch"), true);
    if (b.startNewPage)
        o.insert(QStringLiteral("startNewPage"), true);
    putText(o, "visible", b.visible);
    putText(o, "source", b.source);
    // columns is written only when it differs from 1, the reader's default.
    if (b.columns != 1)
        o.insert(QStringLiteral("columns"), b.columns);
    putText(o, "master", b.master);
    putText(o, "masterField", b.masterField);
    putText(o, "detailField", b.detailField);
    putText(o, "condition", b.condition);
    putText(o, "group", b.group);
    putText(o, "parent", b.parent);
    if (b.kind == BandKind::CrossTab) {
        const CrossTabSetup& c = b.crossTab;
        QJsonObject co{{QStringLiteral("source"), c.source},
                       {QStringLiteral("rows"), c.rowField},
                       {QStringLiteral("columns"), c.columnField},
                       {QStringLiteral("cells"), c.cellField},
                       {QStringLiteral("rowHeaderWidth"), c.rowHeaderWidth},
                       {QStringLiteral("cellWidth"), c.cellWidth},
                       {QStringLiteral("font"), fontJson(c.font)},
                       {QStringLiteral("pen"), penJson(c.pen)}};
        putText(co, "corner", c.corner);
        o.insert(QStringLiteral("crossTab"), co);
    }
    QJsonArray objects;
    for (const ReportObject& r : b.objects)
        objects.append(objectJson(r));
    if (!objects.isEmpty())
        o.insert(QStringLiteral("objects"), objects);
    return o;
}

QJsonObject pageJson(const PageSetup& p)
{
    // A size equal to a known paper is written by name, any other as a width and height object.
    const auto paper =
        std::find_if(kPapers.begin(), kPapers.end(), [&](const Paper& k) { return k.size == p.size; });
    QJsonObject o;
    if (paper != kPapers.end())
        o.insert(QStringLiteral("size"), QLatin1String(paper->name));
    else
        o.insert(QStringLiteral("size"), QJsonObject{{QStringLiteral("width"), p.size.width()},
                                                     {QStringLiteral("height"), p.size.height()}});
    // Orientation and all four margins are always written, even when zero.
    o.insert(QStringLiteral("orientation"),
             p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    o.insert(QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), p.margins.left()},
                                                    {QStringLiteral("top"), p.margins.top()},
                                                    {QStringLiteral("right"), p.margins.right()},
                                                    {QStringLiteral("bottom"), p.margins.bottom()}});
    return o;
}

} // namespace

Result<ReportLayout> parseLayout(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Syntax errors report the byte offset where parsing stopped, before any structural check.
    if (parseError.error != QJsonParseError::NoError)
        return Result<ReportLayout>::failure(QStringLiteral("JSON inválido na posição %1: %2")
                                                 .arg(parseError.offset)
                                                 .arg(parseError.errorString()));
    if (!doc.isObject())
        return Result<ReportLayout>::failure(QStringLiteral("o layout deve ser um objeto JSON"));
    QString error;
    Reader in(error);
    const QJsonObject root = doc.object();
    ReportLayout layout;
    // The root path is empty, so messages about root keys start with the bare key, such as "name:
    // ...".
    in.keys(root, {}, {"name", "page", "bands"});
    layout.name = in.text(root, {}, "name");
    layout.page = in.page(root.value(QLatin1String("page")), QStringLiteral("page"));
    const QJsonValue bands = root.value(QLatin1String("bands"));
    // bands must be a list; a missing or wrong value fails here and no band is read.
    if (!bands.isArray())
        in.fail(QStringLiteral("bands"), QStringLiteral("esperada uma lista"));
    const QJsonArray list = bands.toArray();
    for (qsizetype i = 0; i < list.size() && !in.failed(); ++i)
        layout.bands.append(in.band(list[i], QStringLiteral("bands[%1]").arg(i)));
    // Links are checked only when every band was read without error, since checkLinks looks up
    // names taken from the bands.
    if (!in.failed())
        error = checkLinks(layout);
    if (!error.isEmpty())
        return Result<ReportLayout>::failure(error);
    return layout;
}

QByteArray writeLayout(const ReportLayout& layout)
{
    QJsonArray bands;
    for (const Band& b : layout.bands)
        bands.append(bandJson(b));
    QJsonObject root{{QStringLiteral("page"), pageJson(layout.page)}, {QStringLiteral("bands"), bands}};
    putText(root, "name", layout.name);
    // Written indented, with the same keys and names the reader accepts.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace corvela::report
