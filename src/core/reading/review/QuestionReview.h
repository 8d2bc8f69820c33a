#pragma once

#include "core/common/Result.h"
#include "core/reading/pipeline/SheetReader.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

namespace corvela::reading {

// The error row of question k (item "Q" + k), or -1.
int questionErrorRow(const ErrorRows& errors, int question);
// The question an error row stands for, or 0 for a number or booklet row.
int errorRowQuestion(const ErrorRow& row);

// The caption of the accept button over the close-up: "branco" for a question left blank,
// "rasura" for one with several marks.
QString acceptCaption(const ErrorRow& row);

// Accepting a question (Marca_Marca): deletes error row `row`. Returns the row to show next, or -1
// when none is left, and then every error is taken as reviewed: the image row's `ok` becomes "-".
// The answer stays as read.
int marcaMarca(ErrorRows& errors, StatusLetters& letters, int row);

// Re-reading question k (ArrumaMarca) with the operator's adjustments and reference switch. Exactly
// one mark stores its letter and deletes the question's error row; anything else stores a space.
// Returns the stored character; fails with "não localizo questão" when the sheet has no region for k.
Result<QChar> arrumaMarca(SheetReading& sheet, templates::ReadingTemplate& tpl, const MarkSettings& marks,
                          int question);

// The region rectangle of a region row: L, T, W, H.
QRect regionRect(const templates::ReadingTemplate& tpl, int regionRow);

// The cut of the normalised image the close-up shows: the region widened by 10 pixels either side
// and 5 above and below, moved by the adjustments and raised by the reference offset.
QRect closeUpRect(QRect region, int dx, int dy, int reference);
// The guide line across the close-up, from its top.
int guideLineY(int regionHeight, int guide);
// A grain's outline inside the close-up.
QRect grainOutline(QRect region, QPoint grain, QSize grainSize);
// The zoom's cut: the region with 60 pixels around it, kept inside the image.
QRect zoomRect(QRect region, QSize image);

// What the close-up of question k (MostraQuestao) shows.
struct CloseUp
{
    QRect cut;
    QImage image;
    int reference = 0; // the reference offset, 0 with the reference switch off
    int guideY = 0;
    QList<QRect> grains;
    int errorRow = -1; // the question's error row, -1 without one: no accept button
};

// The close-up of question k, or nothing when the sheet has no region for it.
std::optional<CloseUp> mostraQuestao(const SheetReading& sheet, templates::ReadingTemplate& tpl,
                                     const MarkSettings& marks, int guide, int question);

// The separate sheet viewer keeps the image's proportions at the window's height.
QSize viewerSize(QSize image, int windowHeight);

} // namespace corvela::reading
