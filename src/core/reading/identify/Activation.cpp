#include "core/reading/identify/Activation.h"

namespace corvela::reading {

namespace {

const QString kEssayRef = QStringLiteral("RED1");
const QString kNoRef = QStringLiteral("xx");

void compareTypes(Activation& a, const QString& letter)
{
    if (a.readType == a.expectedType)
        return;
    const QString extended = a.readType + QStringLiteral("_") + letter;
    if (extended != a.expectedType) {
        a.typeError = true;
        return;
    }
    // The sheet was printed with the project's type only: the letter the module was opened for
    // completes it, and every later sheet is read the same way.
    a.forcedLetter = true;
    a.forcedLetterSwitchedOn = true;
    a.readType = extended;
    a.expectedType = extended;
}

void chooseTemplate(Activation& a, const QrPayload& payload)
{
    a.templateChosen = true;
    a.expectedPaper = payload.lines.size() >= 3 ? payload.line(3) : QString();
    a.templateRef = payload.lines.size() >= 4 ? payload.line(4) : kNoRef;
    a.essay = a.templateRef == kEssayRef;
    if (a.templateRef == kNoRef)
        a.failure = QStringLiteral("Modelo de Referência não encontrado no QRcode.");
}

void chooseDialog(Activation& a)
{
    if (a.branco) {
        a.dialog = ActivationDialog{QStringLiteral("A folha aberta possui tipo em branco, força tipo=") +
                                        a.expectedType,
                                    QStringLiteral("atenção"), Notice::Linger};
    } else if (a.typeError) {
        a.dialog = ActivationDialog{QStringLiteral("A folha aberta possui tipo=") + a.readType,
                                    QStringLiteral("o esperado é :") + a.expectedType, Notice::UntilReplaced};
        a.errorLabel = QStringLiteral("ERRO: folha lida:") + a.readType;
    }
}

} // namespace

QString Activation::batchMode() const
{
    return essay ? QStringLiteral("redacao") : QStringLiteral("basico");
}

Activation activate(const QrPayload& payload, const IdentState& state, bool automaticTemplate)
{
    Activation a;
    a.expectedType = state.expectedType;
    a.forcedLetter = state.forcedLetter;
    a.readType = state.expectedType;
    // A code of one line names no sheet type: it says no more about the project than no code.
    a.qrError = !payload.readable();
    if (!a.qrError && state.typeCheck) {
        a.branco = payload.line(2) == kBranco;
        if (!a.branco)
            a.readType = typeFromQr(payload.line(2));
        compareTypes(a, state.letter);
    }
    if (automaticTemplate) {
        chooseTemplate(a, payload);
        if (!a.failure.isEmpty())
            return a;
    }
    chooseDialog(a);
    return a;
}

} // namespace corvela::reading
