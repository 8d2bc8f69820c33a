/*
 * Supports the review panel's question close-up. It finds a question's error row, accepts or
 * re-reads a question, and computes the rectangles the close-up and zoom draw. Question k's region
 * is found in the template as kQuestionBase + k, and its geometry comes from the region table's L,
 * T, W, H columns. Its error row is the one whose item is the region prefix followed by k.
 */
#include "core/reading/review/QuestionReview.h"

#include "core/reading/marks/GrainTest.h"
#include "core/templates/ReadingTemplate.h"

#include <algorithm>
#include <cmath> // nearbyint: halves to even, as the rest of the reader rounds

namespace corvela::reading {

namespace {

QString questionItem(int question)
{
    return templates::region::question + QString::number(question);
}

QSize grainSize(const templates::ReadingTemplate& tpl)
{
    const MemTable& header = tpl.memPadrao;
    // With no header row, or without either grain column, the size is empty and every grain
    // outline has zero size.
    if (header.isEmpty() || header.fieldIndex(u"graoW") < 0 || header.fieldIndex(u"graoH") < 0)
        return {};
    return {header.integer(0, u"graoW"), header.integer(0, u"graoH")};
}

} // namespace

int questionErrorRow(const ErrorRows& errors, int question)
{
    const QString item = questionItem(question);
    for (int i = 0; i < errors.size(); ++i)
        if (errors.at(i).item == item)
            return i;
    return -1;
}

int errorRowQuestion(const ErrorRow& row)
{
    // Both the item and the id must agree, so a row whose item does not name its own id gives 0.
    return row.item == questionItem(row.id) ? row.id : 0;
}

QString acceptCaption(const ErrorRow& row)
{
    return row.m == 0 ? QStringLiteral("branco") : QStringLiteral("rasura");
}

int marcaMarca(ErrorRows& errors, StatusLetters& letters, int row)
{
    // An out-of-range row deletes nothing. It returns 0 to keep showing the first error, or -1
    // when there are none.
    if (row < 0 || row >= errors.size())
        return errors.isEmpty() ? -1 : 0;
    errors.removeAt(row);
    if (errors.isEmpty()) {
        letters.ok = QStringLiteral("-");
        return -1;
    }
    // The next row shown is the one that moved into the deleted place, or the new last row.
    // Example: with 3 rows, deleting row 2 returns 1.
    return std::min(row, int(errors.size()) - 1);
}

Result<QChar> arrumaMarca(SheetReading& sheet, templates::ReadingTemplate& tpl, const MarkSettings& marks,
                          int question)
{
    const int regionRow = tpl.findRegion(templates::kQuestionBase + question);
    MarkResult& result = sheet.marks;
    if (regionRow < 0 || question < 1 || question > result.answers.size())
        return Result<QChar>::failure(QStringLiteral("não localizo questão"));
    MarkSlot slot = rereadQuestion(sheet.sheet.image, tpl, marks, regionRow);
    // Only a single mark clears the error row. Blank or multiple marks keep the row and store a
    // space as the answer.
    if (slot.count == 1) {
        ErrorRows& errors = sheet.student.errors;
        if (const int row = questionErrorRow(errors, question); row >= 0)
            errors.removeAt(row);
    } else {
        slot.character = u' ';
    }
    result.answers[question - 1] = slot.character;
    if (question <= result.questions.size())
        result.questions[question - 1] = slot;
    return slot.character;
}

QRect regionRect(const templates::ReadingTemplate& tpl, int regionRow)
{
    const MemTable& regions = tpl.memModelo;
    return {regions.integer(regionRow, u"L"), regions.integer(regionRow, u"T"),
            regions.integer(regionRow, u"W"), regions.integer(regionRow, u"H")};
}

QRect closeUpRect(QRect region, int dx, int dy, int reference)
{
    // Example: region (100, 200, 50, 30) with dx 3, dy 4 and reference 2 gives (87, 197, 70, 40).
    return {region.left() - 10 - dx, region.top() + dy - reference - 5, region.width() + 20,
            region.height() + 10};
}

int guideLineY(int regionHeight, int guide)
{
    // nearbyint rounds halves to even: height 25 gives 12.5, which rounds to 12, and with guide 3
    // the line is at 20.
    return int(std::nearbyint(regionHeight * 0.5)) + guide + 5;
}

QRect grainOutline(QRect region, QPoint grain, QSize grainSize)
{
    // Page coordinates become close-up coordinates relative to (left - 10, top - 5). dx, dy and
    // the reference offset are not applied.
    return {grain.x() - region.left() + 10, grain.y() - region.top() + 5, grainSize.width(),
            grainSize.height()};
}

QRect zoomRect(QRect region, QSize image)
{
    // The origin is clamped at 0, and the size is capped at the image size, each on its own.
    return {std::max(region.left() - 60, 0), std::max(region.top() - 60, 0),
            std::min(region.width() + 120, image.width()), std::min(region.height() + 120, image.height())};
}

std::optional<CloseUp> mostraQuestao(const SheetReading& sheet, templates::ReadingTemplate& tpl,
                                     const MarkSettings& marks, int guide, int question)
{
    const int regionRow = tpl.findRegion(templates::kQuestionBase + question);
    if (regionRow < 0)
        return std::nullopt;
    const QRect region = regionRect(tpl, regionRow);
    CloseUp out;
    out.errorRow = questionErrorRow(sheet.student.errors, question);
    // With the reference switch off, the offset stays 0 and the cut is not raised.
    if (marks.arrumaRef)
        out.reference = checkRef(bitmap32(sheet.sheet.image), region, marks.intmar);
    out.cut = closeUpRect(region, marks.dx, marks.dy, out.reference);
    out.image = sheet.sheet.image.copy(out.cut);
    out.guideY = guideLineY(region.height(), guide);
    const QSize grain = grainSize(tpl);
    // Outlines are added only when abreObj succeeds for this region. Each memObj row then gives
    // one grain's page position.
    if (tpl.abreObj(regionRow)) {
        const MemTable& obj = tpl.memObj;
        for (int i = 0; i < obj.rowCount(); ++i)
            out.grains.append(
                grainOutline(region, QPoint(obj.integer(i, u"left"), obj.integer(i, u"top")), grain));
    }
    return out;
}

QSize viewerSize(QSize image, int windowHeight)
{
    // An empty image falls back to a fixed 200 by 500 viewer.
    if (image.isEmpty())
        return {200, 500};
    // Example: a 1000 by 2000 image in a 600-high window gives 300 + 2 = 302 wide.
    return {int(std::nearbyint(double(image.width()) / image.height() * windowHeight)) + 2, windowHeight};
}

} // namespace corvela::reading
