#pragma once

#include "core/forms/FormGeometry.h"

#include <QString>

namespace corvela::forms {

// The print buttons of the sheet panel.
enum class PrintKind
{
    Personalised, // "personalizado"
    Test,         // "teste": personalised, first students only
    BlankNumber,  // "nº branco": the student marks the number
    WhollyBlank   // "branco inteiro": neither student nor sheet
};

bool isBlankKind(PrintKind kind);

// The text of a sheet's QR code: number, sheet name, paper and reading-template reference, each
// line ended by CR LF. Blank kinds print "branco" for the number; a wholly blank sheet, or one
// printed without a project (empty sheet name), "branco" for the sheet; a form without a
// reference "n".
QString sheetPayload(PrintKind kind, const QString& na, const QString& sheetName, Paper paper,
                     const QString& ref);

} // namespace corvela::forms
