/*
 * Builds the four-line QR text of a printed sheet, putting fixed placeholder words wherever the
 * print kind or missing data leaves a value out.
 */
#include "core/forms/SheetPayload.h"

namespace corvela::forms {

bool isBlankKind(PrintKind kind)
{
    return kind == PrintKind::BlankNumber || kind == PrintKind::WhollyBlank;
}

QString sheetPayload(PrintKind kind, const QString& na, const QString& sheetName, Paper paper,
                     const QString& ref)
{
    const QString blank = QStringLiteral("branco");
    const QString lines[] = {
        isBlankKind(kind) ? blank : na,
        kind == PrintKind::WhollyBlank || sheetName.isEmpty() ? blank : sheetName,
        paperCaption(paper),
        ref.isEmpty() ? QStringLiteral("n") : ref,
    };
    QString payload;
    // The last line also gets its CR LF, so the payload always ends in one.
    for (const QString& line : lines)
        payload += line + QStringLiteral("\r\n");
    return payload;
}

} // namespace corvela::forms
