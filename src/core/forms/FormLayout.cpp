#include "forms/FormLayout.h"

#include "report/LayoutJson.h"
#include "report/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace corvela::forms {

namespace {

using report::ObjectKind;
using report::ReportObject;

constexpr double kPointsPerMm = 72.0 / 25.4;
// The page four A6 sheets are printed on: A4.
constexpr QSizeF kFourUpPage{210, 297};

const QString kOptionCaptions = QStringLiteral("ABCDE");
const QString kPointsCaptions = QStringLiteral("0123456789A");
constexpr Qt::Alignment kRightMiddle = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// Type that fills about 60% of a row of this height, to the half point.
double fontFor(double rowHeight)
{
    return std::round(rowHeight * kPointsPerMm * 0.6 * 2) / 2;
}

ReportObject object(ObjectKind kind, const QRectF& rect, const QString& name = {})
{
    ReportObject o;
    o.kind = kind;
    o.rect = rect;
    o.name = name;
    return o;
}

ReportObject text(const QRectF& rect, const QString& text, double size, Qt::Alignment alignment)
{
    ReportObject o = object(ObjectKind::Text, rect);
    o.text = text;
    o.font.size = size;
    o.alignment = alignment;
    return o;
}

ReportObject line(const QPointF& from, const QPointF& to, double width)
{
    ReportObject o = object(ObjectKind::Line, QRectF(from, to));
    o.pen.width = width;
    return o;
}

// A row of marks. The object spans the marks with room around them and has its vertical middle on
// their centres, which is where the engine draws them.
ReportObject marks(const QString& name, const QList<QPointF>& centres, const SheetLayout& sheet)
{
    const QSizeF size = sheet.markSize;
    const double left = centres.front().x() - size.width();
    const double y = centres.front().y();
    ReportObject o = object(
        ObjectKind::Marks,
        QRectF(left, y - size.height(), centres.back().x() + size.width() - left, 2 * size.height()), name);
    o.markShape =
        sheet.geometry.marks == MarkShape::Round ? report::MarkShape::Round : report::MarkShape::Rectangular;
    o.markSize = size;
    for (const QPointF& centre : centres)
        o.centres.append(centre.x() - left);
    return o;
}

// One caption centred over each mark of a row, in a strip of `height` right above the row.
void captionsAbove(QList<ReportObject>& out, const MarkGroup& row, const QString& captions, double height,
                   const QString& visible)
{
    const double pitch = row.centres.at(1).x() - row.centres.at(0).x();
    const double top = row.area.top() - height;
    for (int i = 0; i < row.centres.size(); ++i) {
        ReportObject caption = text(QRectF(row.centres.at(i).x() - pitch / 2, top, pitch, height),
                                    captions.at(i), fontFor(height), Qt::AlignHCenter | Qt::AlignBottom);
        caption.visible = visible;
        out.append(caption);
    }
}

void addCornerMarks(QList<ReportObject>& out, const SheetLayout& sheet)
{
    for (const QRectF& corner : sheet.cornerMarks) {
        ReportObject mark = object(ObjectKind::Rectangle, corner);
        mark.pen.width = 0;
        mark.fill = Qt::black;
        out.append(mark);
    }
}

// Logo at the left of the head, then the project and sheet, the student (or a line for a blank
// sheet's student to write the name on) and the head message.
void addHead(QList<ReportObject>& out, const SheetLayout& sheet)
{
    const QRectF head = sheet.header;
    out.append(object(ObjectKind::Picture, QRectF(head.topLeft(), QSizeF(head.height(), head.height())),
                      QStringLiteral("logo")));
    out.append(object(ObjectKind::Picture, sheet.qr, QStringLiteral("imaQR")));
    const double lineHeight = head.height() / 6;
    const double left = head.left() + head.height() * 1.1;
    const auto rows = [&](int first, int count) {
        return QRectF(left, head.top() + first * lineHeight, head.right() - left, count * lineHeight);
    };
    const double size = fontFor(lineHeight);
    ReportObject title = text(rows(0, 1), QStringLiteral("[TIPO] [A]"), size, kLeftMiddle);
    title.font.bold = true;
    out.append(title);
    if (sheet.geometry.blank) {
        out.append(text(rows(1, 1), QStringLiteral("Nome:"), size, kLeftMiddle));
        const double y = rows(2, 1).bottom();
        out.append(line(QPointF(left, y), QPointF(head.right(), y), 0.2));
    } else {
        out.append(text(rows(1, 1), QStringLiteral("[XCADA.nome]"), size, kLeftMiddle));
        out.append(text(rows(2, 1), QStringLiteral("[XCADA.na]"), size, kLeftMiddle));
    }
    ReportObject message = text(rows(3, 3), QStringLiteral("[CV]"), size, Qt::AlignLeft | Qt::AlignTop);
    message.wordWrap = true;
    out.append(message);
}

// Write-in boxes over the columns, then the marks 0..9 of each column, the digits at the left of
// the grid. A column beyond the roster's digit count is left off the printed sheet: its parts
// show only while [DIGITOn] answers, so one form serves rosters of every length and the reader,
// which takes the first columns, finds exactly the student's digits.
void addDigitGrid(QList<ReportObject>& out, const SheetLayout& sheet)
{
    if (sheet.digitColumns.isEmpty())
        return;
    // The digits are printed from the left edge of the printable area, where the code also stands.
    const double labelLeft = sheet.qr.left();
    const double labelWidth = sheet.digitColumns.front().area.left() - labelLeft;
    const double size = fontFor(sheet.rowPitch);
    const QRectF firstBox = sheet.digitColumns.front().caption;
    out.append(text(QRectF(labelLeft, firstBox.top(), labelWidth, firstBox.height()), QStringLiteral("Nº"),
                    size, kRightMiddle));
    for (int digit = 0; digit < 10; ++digit) {
        const double y = sheet.digitColumns.front().centres.at(digit).y();
        out.append(text(QRectF(labelLeft, y - sheet.rowPitch / 2, labelWidth, sheet.rowPitch),
                        QString::number(digit), size, kRightMiddle));
    }
    for (const MarkGroup& column : sheet.digitColumns) {
        const QString shown = QStringLiteral("[DIGITO%1]").arg(column.ordinal);
        ReportObject box = object(ObjectKind::Rectangle, column.caption);
        box.visible = shown;
        out.append(box);
        for (int digit = 0; digit < 10; ++digit) {
            ReportObject mark = marks(QStringLiteral("n%1_%2").arg(column.ordinal).arg(digit),
                                      {column.centres.at(digit)}, sheet);
            mark.visible = shown;
            out.append(mark);
        }
    }
}

void addBooklet(QList<ReportObject>& out, const SheetLayout& sheet)
{
    if (!sheet.booklet)
        return;
    const MarkGroup& booklet = *sheet.booklet;
    const QRectF numbers = booklet.caption;
    const double size = fontFor(numbers.height());
    // The heading goes into the free strip between the head and the booklet numbers.
    const double headingHeight = std::min(numbers.height(), numbers.top() - sheet.header.bottom());
    const double headingWidth = std::max(numbers.width(), sheet.header.right() - numbers.left());
    out.append(text(QRectF(numbers.left(), numbers.top() - headingHeight, headingWidth, headingHeight),
                    QStringLiteral("Caderno"), fontFor(headingHeight), Qt::AlignLeft | Qt::AlignBottom));
    const double pitch = booklet.centres.at(1).x() - booklet.centres.at(0).x();
    for (int i = 0; i < booklet.centres.size(); ++i)
        out.append(text(QRectF(booklet.centres.at(i).x() - pitch / 2, numbers.top(), pitch, numbers.height()),
                        QString::number(i + 1), size, kCentred));
    out.append(marks(QStringLiteral("caderno"), booklet.centres, sheet));
}

// Each question shows only when the print has a question row for it, so a form prints as many
// questions as the sheet has. Option letters head every block.
void addQuestions(QList<ReportObject>& out, const SheetLayout& sheet)
{
    const double size = fontFor(sheet.rowPitch);
    for (const MarkGroup& question : sheet.questions) {
        const QString visible = QStringLiteral("[XDBq.clock#%1]").arg(question.ordinal);
        if ((question.ordinal - 1) % sheet.blockSize == 0)
            captionsAbove(out, question, kOptionCaptions, sheet.rowPitch * 0.8, visible);
        ReportObject label = text(question.caption, QStringLiteral("[XDBq.label#%1]").arg(question.ordinal),
                                  size, kRightMiddle);
        label.visible = visible;
        out.append(label);
        ReportObject row = marks(QStringLiteral("q%1").arg(question.ordinal), question.centres, sheet);
        row.markFill = QStringLiteral("[MARCA]");
        row.visible = visible;
        out.append(row);
    }
}

void addEssay(QList<ReportObject>& out, const SheetLayout& sheet)
{
    const double size = fontFor(sheet.rowPitch);
    for (const MarkGroup& row : sheet.pointsRows) {
        if (row.ordinal == 1)
            captionsAbove(out, row, kPointsCaptions, sheet.rowPitch * 0.8, {});
        out.append(text(row.caption, QString::number(row.ordinal), size, kRightMiddle));
        out.append(marks(QStringLiteral("p%1").arg(row.ordinal), row.centres, sheet));
    }
    if (sheet.writingLines < 1)
        return;
    const QRectF area = sheet.writing;
    const double pitch = area.height() / sheet.writingLines;
    for (int i = 1; i <= sheet.writingLines; ++i) {
        const double y = area.top() + i * pitch;
        out.append(line(QPointF(area.left(), y), QPointF(area.right(), y), 0.1));
    }
}

} // namespace

Result<QByteArray> formLayout(const SheetLayout& sheet, const FormOptions& options)
{
    if (options.fourPerPage && sheet.geometry.paper != Paper::A6)
        return Result<QByteArray>::failure(QStringLiteral("quatro por página só em papel A6"));
    report::ReportLayout layout;
    layout.name = options.name;
    layout.page.size = options.fourPerPage ? kFourUpPage : sheet.paper;
    layout.page.margins = {};

    report::Band band;
    band.kind = report::BandKind::MasterData;
    band.name = QStringLiteral("folha");
    band.source = QStringLiteral("XCADA");
    band.height = sheet.paper.height();
    band.columns = options.fourPerPage ? 2 : 1;
    addCornerMarks(band.objects, sheet);
    addHead(band.objects, sheet);
    addDigitGrid(band.objects, sheet);
    addBooklet(band.objects, sheet);
    addQuestions(band.objects, sheet);
    addEssay(band.objects, sheet);
    layout.bands.append(band);
    return report::writeLayout(layout);
}

} // namespace corvela::forms
