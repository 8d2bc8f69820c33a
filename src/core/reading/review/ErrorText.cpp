/*
 * Derives the review indicators of a sheet from the reader's reasons and the image row's status
 * letters. It then builds the error label and LED from those same indicators.
 */
#include "core/reading/review/ErrorText.h"

namespace corvela::reading {

namespace {

const QString kCornersReason = QStringLiteral("cantos: ");

} // namespace

ReviewChecks reviewChecks(const SheetReading& sheet, const CheckSwitches& checks)
{
    ReviewChecks c;
    const QStringList& reasons = sheet.reasons;
    c.image = sheet.imageError || reasons.contains(u"imagem");
    c.qr = reasons.contains(u"QR");
    c.paper = reasons.contains(u"tamanho");
    c.type = reasons.contains(u"tipo");
    // When several reasons start with the corners prefix, the last one wins. Only the text after
    // the prefix is kept.
    for (const QString& reason : reasons)
        if (reason.startsWith(kCornersReason))
            c.corners = reason.mid(kCornersReason.size());
    const StatusLetters& row = sheet.letters;
    // Each letter check counts only when its switch is on, so a switched-off check never lights,
    // whatever the letter.
    c.roster = checks.roster && row.okc == u"C";
    c.marks = checks.marks && row.ok == u"E";
    c.repeated = checks.repeated && row.okr == u"R";
    c.booklet = checks.booklet && row.oko == u"E";
    return c;
}

ErrorText verificaErro(const SheetReading& sheet, const CheckSwitches& checks)
{
    ErrorText out;
    out.rows = int(sheet.student.errors.size());
    const ReviewChecks c = reviewChecks(sheet, checks);
    // An image error gives a fixed label, and no other check is named. `rows` is already set.
    if (c.image) {
        out.text = QStringLiteral("imagem,") + QStringLiteral("Erro: ");
        out.led = true;
        return out;
    }
    // Corners that made no sheet hold it as surely as a failing check, so they are named too.
    const QList<std::pair<bool, QString>> words{
        {!c.corners.isEmpty(), kCornersReason + c.corners + QStringLiteral(", ")},
        {c.qr, QStringLiteral("QR code,")},
        {c.paper, QStringLiteral("Tamanho folha, ")},
        {c.type, QStringLiteral("Tipo, ")},
        {c.marks, QStringLiteral("Marcas, ")},
        {c.repeated, QStringLiteral("Repete, ")},
        {c.booklet, QStringLiteral("Caderno, ")},
        {c.roster, QStringLiteral("Cadastro, ")},
    };
    // Each failing word is prepended, so later entries come first. Example: failing marks and
    // roster give "Cadastro, Marcas, ", and corners always end up last.
    for (const auto& [failing, word] : words)
        if (failing)
            out.text.prepend(word);
    // The LED lights exactly when at least one word was added.
    out.led = !out.text.isEmpty();
    return out;
}

} // namespace corvela::reading
