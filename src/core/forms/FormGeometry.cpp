/*
 * Names paper sizes, picks a sheet's paper from a template form type, and checks an answer sheet
 * geometry rule by rule, returning the first rule it breaks as a message.
 */
#include "core/forms/FormGeometry.h"

namespace corvela::forms {

QString paperCaption(Paper paper)
{
    switch (paper) {
    case Paper::A4:
        return QStringLiteral("A4");
    case Paper::A5:
        return QStringLiteral("A5");
    case Paper::A6:
        return QStringLiteral("A6");
    }
    // Reached only by a value outside the three enumerators.
    return QStringLiteral("?");
}

Paper paperOfFormType(const QString& formType)
{
    // A6 is tested before A5, so a type naming both gives A6; an empty or unmatched type falls to
    // A4.
    if (formType.contains(u"A6"))
        return Paper::A6;
    if (formType.contains(u"A5"))
        return Paper::A5;
    return Paper::A4;
}

Status checkGeometry(const FormGeometry& g)
{
    if (g.paper != Paper::A4 && g.paper != Paper::A5 && g.paper != Paper::A6)
        return Status::failure(QStringLiteral("papel inválido"));
    if (g.marks != MarkShape::Round && g.marks != MarkShape::Rect)
        return Status::failure(QStringLiteral("tipo de marca inválido"));
    // A blank sheet needs 4 to 10 digit columns and a personalised one none: a blank sheet with 3
    // digits, or a personalised one with 6, is refused.
    if (g.blank && (g.digits < kMinDigits || g.digits > kMaxDigits))
        return Status::failure(
            QStringLiteral("dígitos do número fora de %1..%2").arg(kMinDigits).arg(kMaxDigits));
    if (!g.blank && g.digits != 0)
        return Status::failure(QStringLiteral("folha personalizada não tem grade de número"));
    // Zero is allowed, 1 is refused, and 2 to 10 pass.
    if (g.booklets != 0 && (g.booklets < 2 || g.booklets > kMaxBooklets))
        return Status::failure(QStringLiteral("marcas de caderno fora de 2..%1").arg(kMaxBooklets));
    // An essay sheet returns here with no questions and 1 to 5 points rows, so the question count
    // check below applies only to other sheets.
    if (g.essay) {
        if (g.questions != 0)
            return Status::failure(QStringLiteral("folha de redação não tem questões"));
        if (g.pointsRows < 1 || g.pointsRows > kMaxPointsRows)
            return Status::failure(QStringLiteral("linhas de pontos fora de 1..%1").arg(kMaxPointsRows));
        return Status::success();
    }
    if (g.pointsRows != 0)
        return Status::failure(QStringLiteral("linhas de pontos só em folha de redação"));
    if (g.questions < 1)
        return Status::failure(QStringLiteral("número de questões inválido"));
    return Status::success();
}

} // namespace corvela::forms
