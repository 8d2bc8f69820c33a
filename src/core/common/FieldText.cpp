/*
 * Cleans one field value in a single pass. Format characters are dropped, and allowed() rejects
 * control characters and line or paragraph separators, except line breaks and tabs in paragraphs.
 * The first refused character ends the pass, and its code is reported.
 */
#include "core/common/FieldText.h"

namespace corvela {

namespace {

bool allowed(QChar c, FieldShape shape)
{
    const QChar::Category category = c.category();
    if (category != QChar::Other_Control && category != QChar::Separator_Line &&
        category != QChar::Separator_Paragraph)
        return true;
    return shape == FieldShape::Paragraph && (c == u'\n' || c == u'\r' || c == u'\t');
}

} // namespace

Result<QString> fieldText(const QString& raw, int maxLength, FieldShape shape)
{
    QString text;
    text.reserve(raw.size());
    for (const QChar c : raw) {
        if (c.category() == QChar::Other_Format)
            continue;
        if (!allowed(c, shape))
            return Result<QString>::failure(
                QStringLiteral("caractere de controle (código %1) no texto").arg(c.unicode()));
        text.append(c);
    }
    if (shape != FieldShape::Positions)
        text = text.trimmed();
    // Length is measured after dropping and trimming, so " Ana " fits a limit of 3 as a Line.
    if (text.size() > maxLength)
        return Result<QString>::failure(QStringLiteral("no máximo %1 caracteres").arg(maxLength));
    return text;
}

} // namespace corvela
