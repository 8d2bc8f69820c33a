// How well sheets are read: every shipped form, filled with known answers (clean sheets, and
// sheets with blanks, faint pencil, crosses, erasures and double marks), passed through scanners
// and phones of every kind, read, and compared with what was filled in. A sheet is read exactly,
// held for review, or saved wrong without being held: a silent error, which must never happen.
//
//   bench_reading_accuracy [sheets per class] [key=value settings of the reader ...]
//
// The seeds the tests use and the seeds kept out of them are reported apart.
#include "SheetApplication.h"
#include "core/forms/ShippedForms.h"
#include "core/reading/pipeline/SheetReader.h"
#include "core/templates/TemplateBuilder.h"
#include "support/SheetSynth.h"

#include <QFile>
#include <QHash>

#include <cstdio>

using namespace corvela;
using namespace corvela::test;

namespace {

struct Tally
{
    int sheets = 0;
    int exact = 0;
    int held = 0;
    int silent = 0;
    int clean = 0;
    int cleanHeld = 0;

    void add(const Tally& o)
    {
        sheets += o.sheets;
        exact += o.exact;
        held += o.held;
        silent += o.silent;
        clean += o.clean;
        cleanHeld += o.cleanHeld;
    }
};

void printRow(const QString& name, const Tally& t)
{
    std::printf("%-22s %6d %7d %6d %7d %8d %9.1f%%\n", qPrintable(name), t.sheets, t.exact, t.held, t.silent,
                t.clean, t.clean ? 100.0 * t.cleanHeld / t.clean : 0.0);
}

void printTable(const char* title, const QList<QPair<QString, Tally>>& rows)
{
    std::printf("\n%s\n%-22s %6s %7s %6s %7s %8s %10s\n", title, "class", "sheets", "exact", "held", "silent",
                "clean", "clean held");
    Tally total;
    for (const auto& [name, tally] : rows) {
        printRow(name, tally);
        total.add(tally);
    }
    printRow(QStringLiteral("all"), total);
}

// What the reader saved, compared with what was filled in.
QString savedText(const reading::SheetReading& r, bool essay)
{
    return (essay ? r.marks.points : r.marks.answers) + u'|' + r.number + u'|' + r.marks.booklet;
}

void dumpFile(const QString& folder, Degradation degradation, const forms::ShippedForm& form, quint32 seed,
              const QByteArray& file)
{
    if (folder.isEmpty())
        return;
    QFile out(QStringLiteral("%1/%2_%3_%4.jpg").arg(folder).arg(int(degradation)).arg(form.ref).arg(seed));
    if (out.open(QIODevice::WriteOnly))
        out.write(file);
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = bench::sheetApplication(argc, argv);
    const int perClass = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    // Sheets held while clean, and silent errors, are written here for a look with corvela-cli read.
    const QString dump = qEnvironmentVariable("CORVELA_BENCH_DUMP");
    QStringList overrides;
    for (int i = 2; i < argc; ++i)
        overrides << QString::fromLocal8Bit(argv[i]);

    const QList<forms::ShippedForm>& shipped = forms::shippedForms();
    QHash<QString, templates::ReadingTemplate> templates;
    for (const forms::ShippedForm& form : shipped) {
        auto generated = templates::generateForm(form);
        if (!generated) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(form.ref), qPrintable(generated.error()));
            return 1;
        }
        templates.insert(form.ref, generated.value().readingTemplate);
    }

    QList<QPair<QString, Tally>> tuned;
    QList<QPair<QString, Tally>> heldOut;
    QList<Tally> byKind(allSheetKinds().size());
    for (int c = 0; c < allDegradations().size(); ++c) {
        const Degradation degradation = allDegradations().at(c);
        Tally inTests;
        Tally outOfTests;
        for (int i = 0; i < perClass; ++i) {
            const quint32 seed = quint32(c * 100000 + i);
            const forms::ShippedForm& form = shipped.at(i % shipped.size());
            // Every form meets every kind of sheet as the count grows.
            const int k = (i + i / int(shipped.size())) % int(allSheetKinds().size());
            const SheetKind kind = allSheetKinds().at(k);
            const bool clean = kind == SheetKind::Clean;
            auto sheet = synthesiseSheet({form, seed, kind});
            if (!sheet) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(form.ref), qPrintable(sheet.error()));
                return 1;
            }
            const SynthSheet& s = sheet.value();
            const QByteArray file = degrade(s.image, degradation, seed);

            reading::ReadingSettings settings = synthReadingSettings(form);
            if (Status applied = settings.apply(overrides); !applied) {
                std::fprintf(stderr, "%s\n", qPrintable(applied.error()));
                return 2;
            }
            reading::SheetReader reader(templates.value(form.ref), settings);
            const reading::RosterByNumber roster({{QStringLiteral("Aluna"), s.number, {}, {}, {}, {}}});
            reader.setRoster(&roster);
            const reading::SheetReading r = reader.read(file);

            const bool essay = form.geometry.essay;
            const QString expected = s.answers + u'|' + s.number + u'|' + s.booklet;
            Tally outcome;
            outcome.sheets = 1;
            outcome.clean = clean ? 1 : 0;
            if (r.held) {
                outcome.held = 1;
                if (clean) {
                    outcome.cleanHeld = 1;
                    dumpFile(dump, degradation, form, seed, file);
                    std::fprintf(stderr, "held clean  %-14s %-12s seed %u: %s\n",
                                 qPrintable(degradationName(degradation)), qPrintable(form.ref), seed,
                                 qPrintable(r.reasons.join(u", ")));
                }
            } else if (savedText(r, essay) == expected) {
                outcome.exact = 1;
            } else {
                outcome.silent = 1;
                dumpFile(dump, degradation, form, seed, file);
                std::fprintf(stderr, "SILENT      %-14s %-12s seed %u\n  read     %s\n  expected %s\n",
                             qPrintable(degradationName(degradation)), qPrintable(form.ref), seed,
                             qPrintable(savedText(r, essay)), qPrintable(expected));
            }
            (heldOutSeed(seed) ? outOfTests : inTests).add(outcome);
            byKind[k].add(outcome);
        }
        tuned.append({degradationName(degradation), inTests});
        heldOut.append({degradationName(degradation), outOfTests});
    }
    QList<QPair<QString, Tally>> kinds;
    for (int k = 0; k < allSheetKinds().size(); ++k)
        kinds.append({sheetKindName(allSheetKinds().at(k)), byKind.at(k)});
    printTable("Seeds the tests may use", tuned);
    printTable("Seeds kept out of the tests", heldOut);
    printTable("Every seed, by what the students marked", kinds);
    return 0;
}
