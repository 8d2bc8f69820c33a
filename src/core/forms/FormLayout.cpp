#include "core/forms/FormLayout.h"

#include "core/report/LayoutJson.h"
#include "core/report/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace corvela::forms {

namespace {

using report::ObjectKind;
using report::ReportObject;

constexpr double kPointsPerMm = 72.0 / 25.4;
// Set on every text so that the window, the command line and the offscreen tests print the sheet
// with the same letters: a family Debian ships with the program's packages (fonts-dejavu-core)
// rather than whatever the platform substitutes for a missing one.
const QString kFontFamily = QStringLiteral("DejaVu Sans");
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
    o.font.family = kFontFamily;
    o.font.size = size;
    o.alignment = alignment;
    return o;
}

ReportObject bold(ReportObject o)
{
    o.font.bold = true;
    return o;
}

// A generous width for a line of plain text in the sheet's family: its letters average under
// 0.62 em, bold ones included.
double textWidth(const QString& text, double size)
{
    return text.size() * size * 0.62 / kPointsPerMm;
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

// A label in bold followed by what it names: a value of the print, or a line to write on.
void addField(QList<ReportObject>& out, const QRectF& rect, const QString& label, const QString& value,
              double size)
{
    // Half an em keeps the value clear of the bold label.
    const double labelWidth = std::min(textWidth(label, size) + size / kPointsPerMm / 2, rect.width());
    out.append(bold(text(QRectF(rect.topLeft(), QSizeF(labelWidth, rect.height())), label, size,
                         Qt::AlignLeft | Qt::AlignBottom)));
    const QRectF rest(rect.left() + labelWidth, rect.top(), rect.width() - labelWidth, rect.height());
    if (value.isEmpty())
        out.append(line(rest.bottomLeft(), rest.bottomRight(), 0.2));
    else
        out.append(text(rest, value, size, Qt::AlignLeft | Qt::AlignBottom));
}

// The head, in six lines beside the code: the exam's title and the school with its logo at the
// right, then the student (lines to write on for a blank sheet) and the line to sign.
void addHead(QList<ReportObject>& out, const SheetLayout& sheet)
{
    const QRectF head = sheet.header;
    out.append(object(ObjectKind::Picture, sheet.qr, QStringLiteral("imaQR")));
    const double unit = head.height() / 6;
    const QRectF logo(head.right() - 3 * unit, head.top(), 3 * unit, 3 * unit);
    out.append(object(ObjectKind::Picture, logo, QStringLiteral("logo")));
    const auto rows = [&](int first, int count, double right) {
        return QRectF(head.left(), head.top() + first * unit, right - head.left(), count * unit);
    };
    const double beforeLogo = logo.left() - unit / 2;
    const double size = fontFor(unit);
    out.append(
        bold(text(rows(0, 1, beforeLogo), QStringLiteral("[TITULO]"), fontFor(unit * 1.15), kLeftMiddle)));
    out.append(text(rows(1, 1, beforeLogo), QStringLiteral("[ESCOLA]"), size, kLeftMiddle));

    const bool blank = sheet.geometry.blank;
    addField(out, rows(2, 1, beforeLogo), QStringLiteral("Nome: "),
             blank ? QString() : QStringLiteral("[XCADA.nome]"), size);
    // Number, class and sheet share a line: a third each.
    const QRectF third = rows(3, 1, head.right());
    const double w = third.width() / 3;
    const QRectF number(third.left(), third.top(), w - unit, third.height());
    const QRectF group(third.left() + w, third.top(), w - unit, third.height());
    if (blank) {
        // The number is marked in the grid below, so its place takes the class.
        addField(out, number.united(group), QStringLiteral("Turma: "), QString(), size);
    } else {
        addField(out, number, QStringLiteral("Número: "), QStringLiteral("[XCADA.na]"), size);
        addField(out, group, QStringLiteral("Turma: "), QStringLiteral("[TURMA]"), size);
    }
    ReportObject sheetLetter =
        bold(text(QRectF(third.left() + 2 * w, third.top(), w, third.height()), QStringLiteral("Folha [A]"),
                  size, Qt::AlignRight | Qt::AlignBottom));
    sheetLetter.visible = QStringLiteral("[A]");
    out.append(sheetLetter);
    addField(out, rows(4, 2, head.right()), QStringLiteral("Assinatura: "), QString(), size);
}

// The marks of the instructions' examples: filled whole (right); crossed out, ticked and only dotted
// (wrong).
void addExamples(QList<ReportObject>& out, const SheetLayout& sheet, const QRectF& area, double size)
{
    const QSizeF mark = sheet.markSize;
    const double lineHeight = area.height() / 2;
    const double pitch = mark.width() * 2.2;
    // Drawn as plain shapes, not as marks: the marks of a form are the ones the reader samples.
    const ObjectKind shape =
        sheet.geometry.marks == MarkShape::Round ? ObjectKind::Ellipse : ObjectKind::Rectangle;
    const auto sample = [&](const QPointF& centre, bool filled) {
        ReportObject o = object(shape, QRectF(centre - QPointF(mark.width() / 2, mark.height() / 2), mark));
        if (filled)
            o.fill = Qt::black;
        out.append(o);
    };
    const QString right = QStringLiteral("Certo");
    const QString wrong = QStringLiteral("Errado");
    const double labelWidth = textWidth(wrong, size);
    const double firstX = area.left() + labelWidth + pitch / 2;
    const double rightY = area.top() + lineHeight / 2;
    const double wrongY = area.top() + lineHeight * 1.5;
    out.append(bold(text(QRectF(area.left(), area.top(), labelWidth, lineHeight), right, size, kLeftMiddle)));
    out.append(bold(text(QRectF(area.left(), area.top() + lineHeight, labelWidth, lineHeight), wrong, size,
                         kLeftMiddle)));
    sample(QPointF(firstX, rightY), true);
    const double w = mark.width() / 2;
    const double h = mark.height() / 2;
    QPointF c(firstX, wrongY);
    sample(c, false);
    out.append(line(c + QPointF(-w, -h), c + QPointF(w, h), 0.3));
    out.append(line(c + QPointF(-w, h), c + QPointF(w, -h), 0.3));
    c += QPointF(pitch, 0);
    sample(c, false);
    out.append(line(c + QPointF(-w, 0), c + QPointF(-w / 3, h), 0.3));
    out.append(line(c + QPointF(-w / 3, h), c + QPointF(w, -h), 0.3));
    c += QPointF(pitch, 0);
    sample(c, false);
    ReportObject dot = object(ObjectKind::Ellipse, QRectF(c - QPointF(w / 2, h / 2), QSizeF(w, h)));
    dot.pen.width = 0;
    dot.fill = Qt::black;
    out.append(dot);
}

QString instructionsText(const SheetLayout& sheet)
{
    if (sheet.geometry.essay)
        return QStringLiteral("Escreva a redação com caneta azul ou preta nas linhas abaixo. "
                              "As notas são marcadas pelo corretor.");
    QString text;
    if (!sheet.digitColumns.isEmpty())
        text += QStringLiteral("Escreva seu número nos quadros e marque cada algarismo. ");
    return text + QStringLiteral("Use caneta azul ou preta. Preencha toda a marca da alternativa escolhida, "
                                 "uma só por questão. Não rasure nem dobre esta folha.");
}

// Heading, what to do, the examples of a right and a wrong mark at the right, and the print's
// head message in the last line. The type keeps to four lines of the least room the layout gives
// the instructions, no larger than the marks' rows.
void addInstructions(QList<ReportObject>& out, const SheetLayout& sheet)
{
    const QRectF area = sheet.instructions;
    const double unit = std::min(area.height() / 4, sheet.rowPitch * 0.8);
    const double size = fontFor(unit);
    const bool essay = sheet.geometry.essay;
    const double examplesWidth =
        essay ? 0 : textWidth(QStringLiteral("Errado"), size) + 3 * sheet.markSize.width() * 2.2 + unit;
    // Beside a number grid there is room below the words for the examples; in a strip they go at
    // its right.
    const bool stacked = area.height() >= 8 * unit;
    const QRectF words(area.left(), area.top(), stacked ? area.width() : area.width() - examplesWidth,
                       area.height());
    out.append(bold(text(QRectF(words.topLeft(), QSizeF(words.width(), unit)), QStringLiteral("Instruções"),
                         size, kLeftMiddle)));
    ReportObject body = text(QRectF(words.left(), words.top() + unit, words.width() - unit / 2,
                                    words.height() - (stacked ? 5 : 2) * unit),
                             instructionsText(sheet), size, Qt::AlignLeft | Qt::AlignTop);
    body.wordWrap = true;
    out.append(body);
    ReportObject message = text(QRectF(words.left(), words.bottom() - unit, words.width(), unit),
                                QStringLiteral("[CV]"), size, Qt::AlignLeft | Qt::AlignTop);
    message.wordWrap = true;
    out.append(message);
    if (essay)
        return;
    const QPointF examples =
        stacked ? QPointF(area.left(), area.bottom() - 4 * unit) : QPointF(words.right(), area.top() + unit);
    addExamples(out, sheet, QRectF(examples, QSizeF(examplesWidth, 3 * unit)), size);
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

// The booklet row shows only while [CADERNO] answers: a project without booklets leaves it off the
// sheet, and the reader does not look for it there.
void addBooklet(QList<ReportObject>& out, const SheetLayout& sheet)
{
    if (!sheet.booklet)
        return;
    const QString shown = QStringLiteral("[CADERNO]");
    const auto add = [&](ReportObject o) {
        o.visible = shown;
        out.append(o);
    };
    const MarkGroup& booklet = *sheet.booklet;
    const QRectF numbers = booklet.caption;
    const double size = fontFor(numbers.height());
    // The heading goes into the free strip between the head and the booklet numbers.
    const double headingHeight = std::min(numbers.height(), numbers.top() - sheet.header.bottom());
    const QString heading = QStringLiteral("Caderno");
    const double headingSize = fontFor(headingHeight);
    add(bold(text(QRectF(numbers.left(), numbers.top() - headingHeight,
                         std::max(numbers.width(), textWidth(heading, headingSize)), headingHeight),
                  heading, headingSize, Qt::AlignLeft | Qt::AlignBottom)));
    const double pitch = booklet.centres.at(1).x() - booklet.centres.at(0).x();
    for (int i = 0; i < booklet.centres.size(); ++i)
        add(bold(text(QRectF(booklet.centres.at(i).x() - pitch / 2, numbers.top(), pitch, numbers.height()),
                      QString::number(i + 1), size, kCentred)));
    add(marks(QStringLiteral("caderno"), booklet.centres, sheet));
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
        ReportObject label = bold(text(
            question.caption, QStringLiteral("[XDBq.label#%1]").arg(question.ordinal), size, kRightMiddle));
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
    addInstructions(band.objects, sheet);
    addDigitGrid(band.objects, sheet);
    addBooklet(band.objects, sheet);
    addQuestions(band.objects, sheet);
    addEssay(band.objects, sheet);
    layout.bands.append(band);
    return report::writeLayout(layout);
}

} // namespace corvela::forms
