/*
 * Table-driven Qt tests for turning a decoded QR payload into an identification of the sheet.
 * `pegaQr` reads the payload's lines against an `IdentState` and returns a `PegaQrResult`.
 * `decideNumber` classifies a single number line. `activate` produces an `Activation` carrying the
 * type, template, dialog and failure decisions. Each `_data` slot builds rows that its matching
 * slot fetches, runs through one call and compares field by field with `QTEST`. The last test
 * chains `activate` into `pegaQr` by copying the `Activation`'s expected type, forced letter and
 * paper back into the `IdentState`, as the caller must do before later sheets are read.
 */
#include "core/reading/identify/Activation.h"
#include "core/reading/identify/NumberDecision.h"
#include "core/reading/identify/QrPayload.h"

#include <QTest>

using namespace corvela::reading;
using corvela::Notice;

namespace {

// Failure text `activate` is expected to set when the template is chosen automatically but the
// payload has no fourth line. Several rows of `activationTemplate_data` compare against it.
const QString kNoRefMessage = QStringLiteral("Modelo de Referência não encontrado no QRcode.");

// Defaults are type check on, forced letter off and A4 expected, so most rows vary only the
// expected type and the letter.
IdentState state(const QString& expectedType, const QString& letter, bool typeCheck = true,
                 bool forcedLetter = false, const QString& expectedPaper = QStringLiteral("A4"))
{
    // Brace initialisation fills `IdentState` in its declaration order, so these arguments must
    // follow that order.
    return {expectedType, letter, typeCheck, forcedLetter, expectedPaper};
}

} // namespace

// Lets `QTest::addColumn` and `QFETCH` carry `IdentState` and `NumberSource` values through data
// rows.
Q_DECLARE_METATYPE(IdentState)
Q_DECLARE_METATYPE(NumberSource)

class TestQrPayload : public QObject
{
    Q_OBJECT

private slots:
    void pegaQrReadsTheSheet_data();
    void pegaQrReadsTheSheet();
    void unreadableCodeIsAQrError_data();
    void unreadableCodeIsAQrError();
    void numberDecision_data();
    void numberDecision();
    void activationTypes_data();
    void activationTypes();
    void activationTemplate_data();
    void activationTemplate();
    void activationDialogs_data();
    void activationDialogs();
    void forcedLetterCarriesToLaterSheets();
};

// Columns: `naqr` is the first line as read, `readType` the normalised type, `branco` the
// blank-type flag, `paper` the third line or "?", `sizeKnown`, `sizeError` and `typeError` the
// mismatch flags.
void TestQrPayload::pegaQrReadsTheSheet_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<IdentState>("ident");
    QTest::addColumn<QString>("naqr");
    QTest::addColumn<QString>("readType");
    QTest::addColumn<bool>("branco");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("sizeKnown");
    QTest::addColumn<bool>("sizeError");
    QTest::addColumn<bool>("typeError");

    // Four lines: number, type, paper and the template reference. Rows built from `full` expect no
    // size or type error.
    const QStringList full{"0765432", "PROVA1_A", "A4", "F01"};
    const IdentState a = state("PROVA1_A", "A");
    QTest::newRow("four lines") << full << a << "0765432"
                                << "PROVA1_A" << false << "A4" << true << false << false;
    // Lines after the fourth change nothing in the result.
    QTest::newRow("lines past the fourth ignored") << full + QStringList{"extra", "more"} << a << "0765432"
                                                   << "PROVA1_A" << false << "A4" << true << false << false;
    // With only two lines the paper is reported as "?", `sizeKnown` is false and `sizeError` is
    // true, yet the read still succeeds.
    QTest::newRow("two lines: size unknown") << QStringList{"0765432", "PROVA1_A"} << a << "0765432"
                                             << "PROVA1_A" << false << "?" << false << true << false;
    // A5 against an expected A4: the paper read is reported as A5 and only `sizeError` is set.
    QTest::newRow("other paper") << QStringList{"0765432", "PROVA1_A", "A5"} << a << "0765432"
                                 << "PROVA1_A" << false << "A5" << true << true << false;
    QTest::newRow("other type") << QStringList{"0765432", "PROVA2_A", "A4"} << a << "0765432"
                                << "PROVA2_A" << false << "A4" << true << false << true;
    // With the type check off the code's PROVA2_A is replaced by the expected PROVA1_A and no type
    // error is raised.
    QTest::newRow("type check off keeps the expected type")
        << QStringList{"0765432", "PROVA2_A", "A4"} << state("PROVA1_A", "A", false) << "0765432"
        << "PROVA1_A" << false << "A4" << true << false << false;
    // A type line of "branco" takes the expected type and sets the blank flag.
    QTest::newRow("blank type takes the expected one")
        << QStringList{"branco", "branco", "A4"} << a << "branco"
        << "PROVA1_A" << true << "A4" << true << false << false;
    // The same blank code with the check off leaves `branco` false, so no blank label is shown.
    QTest::newRow("blank type with the check off shows no label")
        << QStringList{"branco", "branco", "A4"} << state("PROVA1_A", "A", false) << "branco"
        << "PROVA1_A" << false << "A4" << true << false << false;
    // "PROVA-1-A" is normalised to "PROVA_1_A" before comparing, so it matches the expected type.
    QTest::newRow("dashes become underscores")
        << QStringList{"1", "PROVA-1-A", "A4"} << state("PROVA_1_A", "A") << "1"
        << "PROVA_1_A" << false << "A4" << true << false << false;
    // With the forced letter on, the bare "PROVA-1" becomes "PROVA_1" plus "_B", matching the
    // expected PROVA_1_B.
    QTest::newRow("forced letter completes the type")
        << QStringList{"1", "PROVA-1", "A4"} << state("PROVA_1_B", "B", true, true) << "1"
        << "PROVA_1_B" << false << "A4" << true << false << false;
    // Same code with the forced letter off: readType stays "PROVA_1", which differs from PROVA_1_B
    // and sets `typeError`.
    QTest::newRow("without the forced letter the bare type differs")
        << QStringList{"1", "PROVA-1", "A4"} << state("PROVA_1_B", "B") << "1"
        << "PROVA_1" << false << "A4" << true << false << true;
}

void TestQrPayload::pegaQrReadsTheSheet()
{
    QFETCH(QStringList, lines);
    QFETCH(IdentState, ident);
    // Every row expects `ok` and no QR error: size and type mismatches are reported only as flags,
    // never as a failed read.
    const PegaQrResult r = pegaQr(QrPayload{lines}, ident);
    QVERIFY(r.ok);
    QVERIFY(!r.qrError);
    QVERIFY(r.errorLabel.isEmpty());
    QTEST(r.naqr, "naqr");
    QTEST(r.readType, "readType");
    QTEST(r.branco, "branco");
    QTEST(r.paper, "paper");
    QTEST(r.sizeKnown, "sizeKnown");
    QTEST(r.sizeError, "sizeError");
    QTEST(r.typeError, "typeError");
}

// A payload with fewer than two lines counts as unreadable.
void TestQrPayload::unreadableCodeIsAQrError_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("typeCheck");
    QTest::addColumn<QString>("readType");

    // With the type check on, the type of an unreadable code is reported as "ERRO".
    QTest::newRow("no code") << QStringList{} << true << "ERRO";
    QTest::newRow("one line") << QStringList{"0765432"} << true << "ERRO";
    // With the check off, an unreadable code still reports the expected type.
    QTest::newRow("no code, type check off") << QStringList{} << false << "PROVA1_A";
}

void TestQrPayload::unreadableCodeIsAQrError()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, typeCheck);
    // Only the type check varies; every row expects `ok` false, `qrError` set, the fixed label and
    // an empty number.
    const PegaQrResult r = pegaQr(QrPayload{lines}, state("PROVA1_A", "A", typeCheck));
    QVERIFY(!r.ok);
    QVERIFY(r.qrError);
    QCOMPARE(r.errorLabel, QStringLiteral("não le QR code"));
    QVERIFY(r.naqr.isEmpty());
    QTEST(r.readType, "readType");
}

// Rows cover the three outcomes: a number from the QR, a blank sheet whose number comes from the
// marks, and no number, with or without a QR error.
void TestQrPayload::numberDecision_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<NumberSource>("source");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("qrError");

    // An all-digit line is taken as the number as written, leading zero kept.
    QTest::newRow("number") << "0765432" << NumberSource::Qr << "0765432" << false;
    QTest::newRow("blank sheet reads the marks") << "branco" << NumberSource::Marks << "" << false;
    // "ERRO" and "vazio" give no number but are not QR errors.
    QTest::newRow("ERRO") << "ERRO" << NumberSource::None << "" << false;
    QTest::newRow("vazio") << "vazio" << NumberSource::None << "" << false;
    // A letter, a leading space or an empty line makes the line a QR error.
    QTest::newRow("letters inside") << "07a5432" << NumberSource::None << "" << true;
    QTest::newRow("leading space") << " 0765432" << NumberSource::None << "" << true;
    QTest::newRow("empty") << "" << NumberSource::None << "" << true;
    // Keywords are matched case-sensitively: "Branco" is not "branco" and becomes an error.
    QTest::newRow("other case of a keyword") << "Branco" << NumberSource::None << "" << true;
    // Digits of another script are digits to Unicode, but no number mark gives them.
    QTest::newRow("arabic-indic digits")
        << QStringLiteral("\u0661\u0662\u0663") << NumberSource::None << "" << true;
}

void TestQrPayload::numberDecision()
{
    QFETCH(QString, line);
    const NumberDecision d = decideNumber(line);
    QTEST(d.source, "source");
    QTEST(d.number, "number");
    QTEST(d.qrError, "qrError");
}

// All rows run `activate` with automatic template choice. `switchedOn` reports whether activation
// itself turned the forced letter on.
void TestQrPayload::activationTypes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<IdentState>("ident");
    QTest::addColumn<bool>("qrError");
    QTest::addColumn<bool>("branco");
    QTest::addColumn<QString>("readType");
    QTest::addColumn<QString>("expectedType");
    QTest::addColumn<bool>("forcedLetter");
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<bool>("typeError");

    const IdentState a = state("PROVA1_A", "A");
    QTest::newRow("same type") << QStringList{"0765432", "PROVA1_A", "A4", "F01"} << a << false << false
                               << "PROVA1_A"
                               << "PROVA1_A" << false << false << false;
    // Unlike `pegaQr` at the "without the forced letter" row, `activate` sees that appending
    // letter B makes PROVA_1_B. It turns the forced letter on, and the type matches.
    QTest::newRow("letter completes the type") << QStringList{"0765432", "PROVA-1", "A4", "F01"}
                                               << state("PROVA_1_B", "B") << false << false << "PROVA_1_B"
                                               << "PROVA_1_B" << true << true << false;
    // The forced letter was already on, so it stays on but `switchedOn` is false. The type read is
    // PROVA_1_B.
    QTest::newRow("forced letter already on stays on")
        << QStringList{"0765432", "PROVA_1_B", "A4", "F01"} << state("PROVA_1_B", "B", true, true) << false
        << false << "PROVA_1_B"
        << "PROVA_1_B" << true << false << false;
    // Appending letter C gives PROVA_1_C, not PROVA_1_B. The forced letter stays off, the bare
    // PROVA_1 is reported and `typeError` is set.
    QTest::newRow("other letter is a type error") << QStringList{"0765432", "PROVA-1", "A4", "F01"}
                                                  << state("PROVA_1_B", "C") << false << false << "PROVA_1"
                                                  << "PROVA_1_B" << false << false << true;
    QTest::newRow("other type") << QStringList{"0765432", "PROVA2_A", "A4", "F01"} << a << false << false
                                << "PROVA2_A"
                                << "PROVA1_A" << false << false << true;
    // A blank type line sets `branco` and reports the expected type with no error.
    QTest::newRow("blank type") << QStringList{"0765432", "branco", "A4", "F01"} << a << false << true
                                << "PROVA1_A"
                                << "PROVA1_A" << false << false << false;
    QTest::newRow("type check off") << QStringList{"0765432", "PROVA2_A", "A4", "F01"}
                                    << state("PROVA1_A", "A", false) << false << false << "PROVA1_A"
                                    << "PROVA1_A" << false << false << false;
    // Without a readable code, `activate` reports the expected type rather than "ERRO", and sets
    // no type error.
    QTest::newRow("no code") << QStringList{} << a << true << false << "PROVA1_A"
                             << "PROVA1_A" << false << false << false;
    QTest::newRow("one line") << QStringList{"0765432"} << a << true << false << "PROVA1_A"
                              << "PROVA1_A" << false << false << false;
}

void TestQrPayload::activationTypes()
{
    QFETCH(QStringList, lines);
    QFETCH(IdentState, ident);
    // Automatic template choice is on for every row here; `activationTemplate` varies it.
    const Activation a = activate(QrPayload{lines}, ident, true);
    QTEST(a.qrError, "qrError");
    QTEST(a.branco, "branco");
    QTEST(a.readType, "readType");
    QTEST(a.expectedType, "expectedType");
    QTEST(a.forcedLetter, "forcedLetter");
    QTEST(a.forcedLetterSwitchedOn, "switchedOn");
    QTEST(a.typeError, "typeError");
}

// `automatic` asks `activate` to choose the template from the code. The remaining columns are the
// chosen flag, the paper and reference taken from the code, the essay flag, the batch mode and any
// failure.
void TestQrPayload::activationTemplate_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("essay");
    QTest::addColumn<QString>("batchMode");
    QTest::addColumn<QString>("failure");

    // The reference F01 gives a basic batch.
    QTest::newRow("four lines") << QStringList{"0765432", "PROVA1_A", "A4", "F01"} << true << true << "A4"
                                << "F01" << false << "basico"
                                << "";
    // The reference RED1 marks an essay template, so the batch mode becomes "redacao".
    QTest::newRow("essay template") << QStringList{"0765432", "PROVA1_A", "A4", "RED1"} << true << true
                                    << "A4"
                                    << "RED1" << true << "redacao"
                                    << "";
    // Three lines still yield the paper (A5), but with no reference the template ref is set to
    // "xx" and the failure message is raised.
    QTest::newRow("three lines") << QStringList{"0765432", "PROVA1_A", "A5"} << true << true << "A5"
                                 << "xx" << false << "basico" << kNoRefMessage;
    // With two lines neither paper nor reference is available; the paper stays empty.
    QTest::newRow("two lines") << QStringList{"0765432", "PROVA1_A"} << true << true << ""
                               << "xx" << false << "basico" << kNoRefMessage;
    QTest::newRow("no code") << QStringList{} << true << true << ""
                             << "xx" << false << "basico" << kNoRefMessage;
    // With automatic choice off, nothing is taken from the code, even an essay reference, and no
    // failure is raised.
    QTest::newRow("template kept") << QStringList{"0765432", "PROVA1_A", "A4", "RED1"} << false << false << ""
                                   << "" << false << "basico"
                                   << "";
    QTest::newRow("template kept without a code") << QStringList{} << false << false << ""
                                                  << "" << false << "basico"
                                                  << "";
}

void TestQrPayload::activationTemplate()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, automatic);
    const Activation a = activate(QrPayload{lines}, state("PROVA1_A", "A"), automatic);
    QTEST(a.templateChosen, "chosen");
    QTEST(a.expectedPaper, "paper");
    QTEST(a.templateRef, "ref");
    QTEST(a.essay, "essay");
    QTEST(a.batchMode(), "batchMode");
    QTEST(a.failure, "failure");
    // A template failure ends activation before any type dialog is prepared.
    if (!a.failure.isEmpty())
        QVERIFY(!a.dialog);
}

// An empty `text` means no dialog is expected; `button` and `closeAfter` are then not compared.
void TestQrPayload::activationDialogs_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Notice::Span>("closeAfter");
    QTest::addColumn<QString>("errorLabel");

    QTest::newRow("same type") << QStringList{"1", "PROVA1_A", "A4", "F01"} << true << ""
                               << "" << Notice::UntilReplaced << "";
    // A blank type raises a warning that lingers, while no error label is set.
    QTest::newRow("blank type") << QStringList{"1", "branco", "A4", "F01"} << true
                                << "A folha aberta possui tipo em branco, força tipo=PROVA1_A"
                                << "atenção" << Notice::Linger << "";
    // A mismatched type raises a dialog that stays until replaced, plus an error label naming the
    // normalised type read.
    QTest::newRow("other type") << QStringList{"1", "PROVA-2", "A4", "F01"} << true
                                << "A folha aberta possui tipo=PROVA_2"
                                << "o esperado é :PROVA1_A" << Notice::UntilReplaced
                                << "ERRO: folha lida:PROVA_2";
    // With the template kept, two lines are enough for the type dialog, since no reference is
    // needed.
    QTest::newRow("other type, template kept")
        << QStringList{"1", "PROVA-2"} << false << "A folha aberta possui tipo=PROVA_2"
        << "o esperado é :PROVA1_A" << Notice::UntilReplaced << "ERRO: folha lida:PROVA_2";
    // The same two-line code with automatic choice fails on the missing template first, so neither
    // dialog nor error label appears.
    QTest::newRow("other type stops at the missing template") << QStringList{"1", "PROVA-2"} << true << ""
                                                              << "" << Notice::UntilReplaced << "";
}

void TestQrPayload::activationDialogs()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, automatic);
    QFETCH(QString, text);
    const Activation a = activate(QrPayload{lines}, state("PROVA1_A", "A"), automatic);
    // The dialog's presence is tied to whether the row expects text, so an unexpected dialog also
    // fails.
    QCOMPARE(a.dialog.has_value(), !text.isEmpty());
    if (a.dialog) {
        QCOMPARE(a.dialog->text, text);
        QTEST(a.dialog->button, "button");
        QTEST(a.dialog->closeAfter, "closeAfter");
    }
    QTEST(a.errorLabel, "errorLabel");
}

// The first sheet's activation turns the forced letter on. Later sheets read through `pegaQr` then
// get letter B appended, whatever bare type their code carries.
void TestQrPayload::forcedLetterCarriesToLaterSheets()
{
    IdentState ident = state("PROVA_1_B", "B");
    const Activation a = activate(QrPayload{{"0765432", "PROVA-1", "A4", "F01"}}, ident, true);
    // `pegaQr` reads only the `IdentState`, so the caller must copy these three fields back for
    // the forced letter and paper to apply to later sheets.
    ident.expectedType = a.expectedType;
    ident.forcedLetter = a.forcedLetter;
    ident.expectedPaper = a.expectedPaper;

    const PegaQrResult same = pegaQr(QrPayload{{"0765433", "PROVA-1", "A4", "F01"}}, ident);
    QVERIFY(same.ok);
    QCOMPARE(same.readType, QStringLiteral("PROVA_1_B"));
    QVERIFY(!same.typeError);
    QVERIFY(!same.sizeError);

    // PROVA-2 becomes PROVA_2_B, which still differs from the expected PROVA_1_B, so the sheet is
    // a type error.
    const PegaQrResult other = pegaQr(QrPayload{{"0765434", "PROVA-2", "A4", "F01"}}, ident);
    QCOMPARE(other.readType, QStringLiteral("PROVA_2_B"));
    QVERIFY(other.typeError);
}

// No GUI application object is needed, since nothing here draws.
QTEST_GUILESS_MAIN(TestQrPayload)
#include "tst_qrpayload.moc"
