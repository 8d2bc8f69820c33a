#pragma once

#include "core/common/Result.h"
#include "core/demo/MarkPainter.h"
#include "core/demo/SheetDegrade.h"
#include "core/forms/ShippedForms.h"
#include "core/reading/pipeline/ReadingSettings.h"
#include "core/templates/ReadingTemplate.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace corvela::test {

// Sheets filled in by a make-believe student and passed through a make-believe scanner or phone,
// so that the reader can be measured against answers known in advance. Everything follows from
// the seed.

using demo::Fill;

// What the student did besides filling marks fully: nothing (a clean sheet, to be read without
// review), one kind of awkward mark on about a quarter of the questions, or every kind at once.
enum class SheetKind
{
    Clean,
    Light,
    Cross,
    Residue,
    Mixed
};

const QList<SheetKind>& allSheetKinds();
QString sheetKindName(SheetKind kind);

struct SynthCase
{
    forms::ShippedForm form;
    quint32 seed = 0;
    SheetKind kind = SheetKind::Clean;
};

struct SynthSheet
{
    QImage image; // the filled sheet at 300 dpi, RGB32
    // What a faultless reader gives: the answer string (letters, "." blank, "*" double) or, on an
    // essay sheet, the points string.
    QString answers;
    QString number;
    QString booklet = QStringLiteral("0");
    QList<Fill> fills; // per question or points row
};

inline constexpr int kSynthDpi = demo::kSheetDpi;
inline constexpr int kSynthDigits = 7;

Result<SynthSheet> synthesiseSheet(const SynthCase& synthCase);

using demo::allDegradations;
using demo::Degradation;
using demo::degradationName;
using demo::degrade;
using demo::encodeImage;

// One seed in five is kept out of the tests, so that tuning against the tests cannot fit the
// benchmark's held-out cases.
bool heldOutSeed(quint32 seed);

// The shipped form with this reference, and its reading template; the test stops without one.
const forms::ShippedForm& shippedForm(const QString& ref);
templates::ReadingTemplate shippedTemplate(const QString& ref);
// The plain A4 form of 120 questions without booklets, the one the benchmarks time.
const forms::ShippedForm& plainA4Form();
// How sheet A of a test project reads this form: the synthesiser's number length and the form's
// paper expected.
reading::ReadingSettings synthReadingSettings(const forms::ShippedForm& form);

} // namespace corvela::test
