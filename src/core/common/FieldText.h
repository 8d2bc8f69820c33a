#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela {

// What a text field holds, which decides what fieldText() lets through.
enum class FieldShape
{
    // A name, a number, a code: one line whose edge spaces only let "Ana " pass the duplicate rule
    // beside "Ana", so they are trimmed.
    Line,
    // One line whose every position counts, like an answer key where a leading blank is question 1
    // left blank: nothing is trimmed.
    Positions,
    // Free text (a description, notes): line breaks and tabs are part of it.
    Paragraph,
};

// A text value for one field as it comes from a document or an imported file, made fit to store:
// invisible format characters (direction marks, zero-width spaces, byte order marks) are dropped,
// edge spaces trimmed as the shape says, and a value holding a control character the shape does not
// allow, or longer than maxLength, is refused, saying why. A line break in a student's number would
// end a line of the sheet's QR payload and make another student of the rest.
Result<QString> fieldText(const QString& raw, int maxLength, FieldShape shape = FieldShape::Line);

} // namespace corvela
