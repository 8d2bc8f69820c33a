#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela::forms {

// Portrait paper sizes a sheet is printed on.
enum class Paper
{
    A4,
    A5,
    A6
};

enum class MarkShape
{
    Round, // "Redondo"
    Rect   // "Retângulo"
};

// What an answer sheet has to hold. Everything on the paper is derived from this by layoutSheet().
struct FormGeometry
{
    Paper paper = Paper::A4;
    MarkShape marks = MarkShape::Round;
    // Question rows of five options (A..E); none on an essay sheet.
    int questions = 0;
    // Blank forms carry a digit grid for the student to mark the number; personalised forms take
    // the number from the QR code and have none.
    bool blank = false;
    int digits = 0;
    // Booklet marks, booklets 1..n; 0 leaves the booklet row out.
    int booklets = 0;
    // The essay sheet: points rows of eleven grains (0-9 and A) and a writing area, no questions.
    bool essay = false;
    int pointsRows = 0;
};

inline constexpr int kOptionsPerQuestion = 5;
inline constexpr int kPointsPerRow = 11;
inline constexpr int kMinDigits = 4;
inline constexpr int kMaxDigits = 10;
inline constexpr int kMaxBooklets = 10;
inline constexpr int kMaxPointsRows = 5;

// "A4", "A5" or "A6".
QString paperCaption(Paper paper);
// The paper of a form type of the template store ("A4Q", "A5B", ...): A6 when the type names it,
// else A5 when it names that, else A4.
Paper paperOfFormType(const QString& formType);

// Everything about a geometry that does not need the layout; the room on the paper is checked by
// layoutSheet().
Status checkGeometry(const FormGeometry& geometry);

} // namespace corvela::forms
