#pragma once

#include "core/reading/marks/MarkWalk.h"

#include <QChar>

#include <optional>

namespace corvela::reading {

// The question grid of the review panel: a header row and column, then 12 rows of 10 questions.
inline constexpr int kGridRows = 12;
inline constexpr int kGridColumns = 10;

struct GridCell
{
    int row = 0;    // 1..12
    int column = 0; // 1..10
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// Question k sits at row ceil(k / 10), column k - 10 * (row - 1).
GridCell questionCell(int question);
// The question of a cell, or 0 for a header cell or one outside the grid.
int cellQuestion(GridCell cell);
// Only the cells of the sheet's questions can be selected.
bool selectableCell(GridCell cell, int questionCount);

// What a key typed into the grid stores: "1".."5" are "A".."E", letters go upper case, and "0",
// space, "," and "." clear the answer. Any other key is refused.
std::optional<QChar> typedAnswer(QChar key);

struct TypedKey
{
    bool accepted = false;
    int next = 0;         // the question the cursor moves to
    bool wrapped = false; // the cursor passed the last question and went back to the first
};

// Types a key into question k's slot (the answer string and the slot's character). A refused key
// leaves the slot and the cursor where they were.
TypedKey typeAnswer(MarkResult& marks, int question, QChar key);

} // namespace corvela::reading
