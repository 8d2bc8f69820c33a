#pragma once

#include "core/reading/ErrorRow.h"
#include "core/reading/identify/NumberDecision.h"
#include "core/reading/marks/GrainTest.h"
#include "core/reading/marks/MarkSettings.h"

#include <QImage>
#include <QList>
#include <QString>

namespace corvela::templates {
struct ReadingTemplate;
}

namespace corvela::reading {

// Room of the result slots: regions with a larger ordinal, and grains past a slot's flags, are
// not read.
inline constexpr int kQuestionRoom = kMaxQuestions;
inline constexpr int kOptionMarks = 5;
inline constexpr int kDigitMarks = 10;
inline constexpr int kPointsRoom = 150;
inline constexpr int kPointsMarks = 12;
// Booklets are numbered in one or two digits.
inline constexpr int kBookletMarks = 99;

// The reading of one region.
struct MarkSlot
{
    QChar character = u' '; // ' ' while the region was never read
    QList<bool> marked;     // one flag per grain, in grain order
    int count = 0;          // marked grains
    // Darkness of the grains tested by the attempt that decided, in grain order, and the paper at
    // the region's centre they were measured against: the figures the benchmark and the
    // technicians' tools print.
    QList<int> darkness;
    int paper = kWhitePaper;
    int dy = 0;            // the vertical offset of that attempt
    bool doubtful = false; // held by the doubtful band or by comparing the options
};

struct MarkResult
{
    QString answers; // questions 1..count, ' ' for a question the sheet has no region for
    QString number;  // empty when there is none
    QString booklet = QStringLiteral("0");
    QString points; // essay sheets: rows 1..p
    bool bookletError = false;
    bool numberError = false;
    bool questionsError = false; // points rows too
    ErrorRows errors;

    // Slots by ordinal: index 0 holds ordinal 1. The booklet's text is `booklet`, not its slot's
    // character, since booklets past 9 take two digits.
    MarkSlot bookletSlot;
    QList<MarkSlot> digits;
    QList<MarkSlot> questions = QList<MarkSlot>(kQuestionRoom);
    QList<MarkSlot> pointsRows = QList<MarkSlot>(kPointsRoom);
};

// Reads the marks of a normalised sheet image, walking the template's regions in `ordem` order.
// Opens each region's grains into tpl.memObj as it goes. The number marks are read only when the
// QR code sends the number to them; a number the code carries fills the digit slots instead.
MarkResult recebeScan(const QImage& normalised, templates::ReadingTemplate& tpl, const MarkSettings& settings,
                      const NumberDecision& number);

// Reads one question region again, as the review does on the operator's request: the attempts and
// symbols of recebeScan, except that the second attempt moves the grains down by the reference
// offset. The slot's character is the letter, "." for no mark or "*" for several.
MarkSlot rereadQuestion(const QImage& normalised, templates::ReadingTemplate& tpl,
                        const MarkSettings& settings, int regionRow);

} // namespace corvela::reading
