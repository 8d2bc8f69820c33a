/*
 * Synthesises filled answer sheets for reader tests. A shipped form is generated into a report
 * layout, printed for one made-up student, and then marked by a MarkPainter that draws from a
 * seeded Dice. The student number, the booklet, each row's fill and the expected answer string
 * therefore all follow from the seed. The remaining functions look up shipped forms and templates,
 * name the sheet kinds, pick held-out seeds and build matching reading settings.
 */
#include "SheetSynth.h"

#include "core/forms/FormGeometry.h"
#include "core/forms/SheetLayout.h"
#include "core/notify/RecordingNotifier.h"
#include "core/printing/SheetPrint.h"
#include "core/report/LayoutJson.h"
#include "core/report/PageRenderer.h"
#include "core/report/ReportPreparer.h"
#include "core/templates/TemplateBuilder.h"

#include <QPainter>

#include <algorithm>

namespace corvela::test {

namespace {

using demo::Dice;
using demo::sheetPixels;

Fill drawFill(Dice& dice, SheetKind kind)
{
    // Clean is always full. Each single-kind case gives its own awkward mark with chance 0.25 and
    // a full mark otherwise, and Mixed falls through to the roll below.
    switch (kind) {
    case SheetKind::Clean:
        return Fill::Full;
    case SheetKind::Light:
        return dice.chance(0.25) ? Fill::Light : Fill::Full;
    case SheetKind::Cross:
        return dice.chance(0.25) ? Fill::Cross : Fill::Full;
    case SheetKind::Residue:
        return dice.chance(0.25) ? Fill::Residue : Fill::Full;
    case SheetKind::Mixed:
        break;
    }
    // Mixed splits one roll into full 66%, blank 10%, light 7%, cross 7%, residue 6% and double
    // 4%; a roll of 0.80 falls in [0.76, 0.83) and gives Light.
    const double roll = dice.real(0, 1);
    if (roll < 0.66)
        return Fill::Full;
    if (roll < 0.76)
        return Fill::Blank;
    if (roll < 0.83)
        return Fill::Light;
    if (roll < 0.90)
        return Fill::Cross;
    if (roll < 0.96)
        return Fill::Residue;
    return Fill::Double;
}

// Picks the option a row is answered with (and a second one for a residue or a double), then
// marks it as `fill` says.
QChar answerRow(demo::MarkPainter& painter, Dice& dice, const forms::MarkGroup& group, Fill fill,
                const demo::RowSymbols& symbols)
{
    const int count = int(group.centres.size());
    const int answer = dice.whole(0, count - 1);
    // The second option is drawn from one fewer choice and then shifted past the answer, so it
    // always differs from it. With 5 options and answer 2, draws 0..3 become 0, 1, 3 or 4.
    int other = dice.whole(0, count - 2);
    if (other >= answer)
        ++other;
    return painter.row(group, fill, answer, other, symbols);
}

// Generates the form's layout, prints a one-student roster through SheetPrint to get its data
// sources and callbacks, prepares the report, and renders its first page onto a white image sized
// from the laid-out paper.
Result<QImage> printedSheet(const forms::ShippedForm& form, const QString& number)
{
    auto generated = templates::generateForm(form);
    if (!generated)
        return Result<QImage>::failure(generated.error());
    auto layout = report::parseLayout(generated.value().layout);
    if (!layout)
        return Result<QImage>::failure(layout.error());

    MemTable students(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
    students.appendRow({number, QStringLiteral("Aluna Sintética")});
    printing::SheetPrintRequest request;
    // A form with number digits is printed as a blank-number sheet, so its number is marked later
    // in the digit columns; otherwise the sheet is personalised.
    const bool blank = form.geometry.digits > 0;
    request.kind = blank ? forms::PrintKind::BlankNumber : forms::PrintKind::Personalised;
    request.form = {QString(), QString(), form.name, form.tp(), form.mx(), form.pp(), form.ref};
    request.projectName = QStringLiteral("Prova");
    request.sheetName = QStringLiteral("Prova_A");
    request.letter = u'A';
    request.questionCount = form.mx();
    request.firstQuestion = 1;
    request.students = &students;
    request.copies = 1;
    request.digitCount = kSynthDigits;
    RecordingNotifier notifier;
    auto print = printing::SheetPrint::prepare(request, notifier);
    if (!print)
        return Result<QImage>::failure(print.error());
    printing::SheetPrint sheetPrint = print.value();
    auto prepared = report::prepareReport(layout.value(), sheetPrint.sources(), sheetPrint.callbacks());
    if (!prepared)
        return Result<QImage>::failure(prepared.error());

    const forms::SheetLayout sheet = forms::layoutSheet(form.geometry).value();
    QImage image(qRound(sheetPixels(sheet.paper.width())), qRound(sheetPixels(sheet.paper.height())),
                 QImage::Format_RGB32);
    // Dots per metre are the dpi divided by 0.0254; at 300 dpi that gives about 11811.
    image.setDotsPerMeterX(qRound(kSynthDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kSynthDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (Status drawn = report::renderPage(painter, prepared.value(), 0); !drawn)
        return Result<QImage>::failure(drawn.error());
    return image;
}

} // namespace

Result<SynthSheet> synthesiseSheet(const SynthCase& synthCase)
{
    // One Dice drives every draw in a fixed order: digits, booklet, then each row's fill and
    // options. The same case therefore always yields the same sheet, and reordering the draws
    // changes every later value.
    Dice dice(synthCase.seed);
    SynthSheet out;
    for (int i = 0; i < kSynthDigits; ++i)
        out.number += QChar(u'0' + dice.whole(0, 9));

    forms::ShippedForm form = synthCase.form;
    // Four to a page are cut apart before they are read: each is read as a sheet of its own.
    form.fourPerPage = false;
    auto printed = printedSheet(form, out.number);
    if (!printed)
        return Result<SynthSheet>::failure(printed.error());
    out.image = printed.value();

    const forms::SheetLayout sheet = forms::layoutSheet(form.geometry).value();
    const bool round = form.geometry.marks == forms::MarkShape::Round;
    QPainter painter(&out.image);
    painter.setRenderHint(QPainter::Antialiasing);
    demo::MarkPainter marks(painter, dice, sheet.markSize, round);

    // Only as many columns as both kSynthDigits and the layout hold are marked; each character's
    // digit value picks one of its column's centres.
    for (int column = 0; column < std::min<int>(kSynthDigits, sheet.digitColumns.size()); ++column) {
        const int digit = out.number.at(column).digitValue();
        marks.fill(sheet.digitColumns.at(column).centres.at(digit));
    }
    if (sheet.booklet) {
        // The booklet is drawn from 1 to the number of centres and marked at index booklet − 1; a
        // sheet without a booklet row keeps "0".
        const int booklet = dice.whole(1, int(sheet.booklet->centres.size()));
        marks.fill(sheet.booklet->centres.at(booklet - 1));
        out.booklet = QString::number(booklet);
    }
    if (form.geometry.essay) {
        for (const forms::MarkGroup& row : sheet.pointsRows) {
            // A points row is always marked: an empty one is held by design, not read.
            Fill fill = drawFill(dice, synthCase.kind);
            // Blank and Double become Full here, so points rows only ever get full, light, cross
            // or residue marks.
            if (fill == Fill::Blank || fill == Fill::Double)
                fill = Fill::Full;
            out.fills.append(fill);
            out.answers += answerRow(marks, dice, row, fill, demo::pointSymbols());
        }
        return out;
    }
    // Bounded by both the form's question count and the rows the layout has.
    for (int q = 0; q < form.mx() && q < sheet.questions.size(); ++q) {
        const Fill fill = drawFill(dice, synthCase.kind);
        out.fills.append(fill);
        out.answers += answerRow(marks, dice, sheet.questions.at(q), fill, demo::answerSymbols());
    }
    return out;
}

const QList<SheetKind>& allSheetKinds()
{
    static const QList<SheetKind> all{SheetKind::Clean, SheetKind::Light, SheetKind::Cross,
                                      SheetKind::Residue, SheetKind::Mixed};
    return all;
}

QString sheetKindName(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Clean:
        return QStringLiteral("clean");
    case SheetKind::Light:
        return QStringLiteral("faint pencil");
    case SheetKind::Cross:
        return QStringLiteral("crosses");
    case SheetKind::Residue:
        return QStringLiteral("erasures");
    case SheetKind::Mixed:
        return QStringLiteral("all, blanks, doubles");
    }
    return {};
}

bool heldOutSeed(quint32 seed)
{
    // Seeds 4, 9, 14 and so on are held out: one in every five.
    return seed % 5 == 4;
}

const forms::ShippedForm& shippedForm(const QString& ref)
{
    const forms::ShippedForm* form = forms::shippedForm(ref);
    // qFatal ends the test process on an unknown reference, so callers always get a form.
    if (!form)
        qFatal("no shipped form %s", qPrintable(ref));
    return *form;
}

templates::ReadingTemplate shippedTemplate(const QString& ref)
{
    // Generates the whole form again on each call and keeps only its reading template.
    return templates::generateForm(shippedForm(ref)).value().readingTemplate;
}

const forms::ShippedForm& plainA4Form()
{
    // Returns the first shipped form of type A4Q with 120 questions and no booklets; if none
    // matches, the run stops.
    for (const forms::ShippedForm& form : forms::shippedForms())
        if (form.tp() == u"A4Q" && form.mx() == 120 && form.geometry.booklets == 0)
            return form;
    qFatal("no plain A4 form of 120 questions");
}

reading::ReadingSettings synthReadingSettings(const forms::ShippedForm& form)
{
    // "Prova_A" and letter 'A' match the sheet name and letter that printedSheet puts on the print
    // request.
    reading::ReadingSettings settings = reading::ReadingSettings::forSheet(
        QStringLiteral("Prova_A"), u'A', kSynthDigits, form.mx(), form.geometry.essay);
    settings.ident.expectedPaper = forms::paperCaption(form.geometry.paper);
    return settings;
}

} // namespace corvela::test
