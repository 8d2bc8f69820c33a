#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace corvela::report {

// Sizes and positions are millimetres; font sizes are points.
constexpr double kMmPerInch = 25.4;

struct PageSetup
{
    QSizeF size{210, 297}; // portrait width and height
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};

    // The sheet as printed: the size turned when landscape.
    QSizeF sheetSize() const { return landscape ? size.transposed() : size; }

    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct FontStyle
{
    QString family = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;

    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

QFont qFont(const FontStyle& font);

struct PenStyle
{
    double width = 0.2; // 0 draws no outline
    QColor colour = Qt::black;

    friend bool operator==(const PenStyle&, const PenStyle&) = default;
};

enum class ObjectKind
{
    Text,
    Line,
    Rectangle,
    Ellipse,
    Picture,
    Drawing,
    Marks,
};

enum class MarkShape
{
    Round,
    Rectangular,
};

struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    // Relative to the band. A line runs from the top-left corner to the bottom-right one, so a
    // negative height draws it upwards.
    QRectF rect;
    QString visible; // empty: always shown
    FontStyle font;
    QColor colour = Qt::black; // text colour
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    QString text; // text objects: literal text with [expressions]
    PenStyle pen;
    QColor fill; // invalid: not filled
    // Marks: one shape per centre, centres being x offsets from the object's left edge, all on the
    // object's vertical middle; `fill` gives the 0-based mark painted solid in `fillColour`.
    MarkShape markShape = MarkShape::Round;
    QSizeF markSize;
    QList<double> centres;
    QString markFill;
    QColor markColour = Qt::black;

    friend bool operator==(const ReportObject&, const ReportObject&) = default;
};

enum class BandKind
{
    ReportTitle,
    PageHeader,
    MasterData,
    Detail,
    GroupHeader,
    GroupFooter,
    Child,
    CrossTab,
    PageFooter,
    Summary,
};

struct CrossTabSetup
{
    QString source;
    QString rowField;
    QString columnField;
    QString cellField;
    QString corner; // text of the top-left cell
    double rowHeaderWidth = 30;
    double cellWidth = 15;
    FontStyle font;
    PenStyle pen;

    friend bool operator==(const CrossTabSetup&, const CrossTabSetup&) = default;
};

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0;
    bool stretch = false; // grows to fit word-wrapped texts
    bool startNewPage = false;
    QString visible;
    QString source;  // master data and detail
    int columns = 1; // master data: rows laid across the page
    // A detail, a group header: the data band it belongs to. A detail without key fields takes every
    // row of its source; with them, the rows whose detailField equals the master's masterField.
    QString master;
    QString masterField;
    QString detailField;
    QString condition; // group header: a new group starts when its value changes
    QString group;     // group footer: the group header it closes
    QString parent;    // child: the band it follows
    CrossTabSetup crossTab;
    QList<ReportObject> objects;

    friend bool operator==(const Band&, const Band&) = default;
};

struct ReportLayout
{
    QString name;
    PageSetup page;
    QList<Band> bands;

    const Band* band(const QString& name) const;

    friend bool operator==(const ReportLayout&, const ReportLayout&) = default;
};

} // namespace corvela::report
