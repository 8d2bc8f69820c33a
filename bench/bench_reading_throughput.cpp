// Sheets read per second on one core: 500 A4 sheets scanned at 300 dpi, JPEG, through the whole
// reading pipeline, against decoding the same files alone, measured in the same run.
//
//   bench_reading_throughput [sheets]
#include "SheetApplication.h"
#include "core/forms/ShippedForms.h"
#include "core/reading/image/ImageDecoder.h"
#include "core/reading/pipeline/SheetReader.h"
#include "core/templates/TemplateBuilder.h"
#include "support/SheetSynth.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace corvela;
using namespace corvela::test;

namespace {

// Takes the vector by value so sorting leaves the caller's timings untouched. With an even count
// it returns the upper of the two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4}, and index 4 /
// 2 = 2 gives 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = bench::sheetApplication(argc, argv);
    // The optional first argument sets how many sheets are read. The twenty files are reused in
    // turn, so the count may be larger than twenty.
    const int sheets = argc > 1 ? QByteArray(argv[1]).toInt() : 500;

    const forms::ShippedForm* form = &plainA4Form();
    // The template comes from the same shipped form the sheets are synthesised from, so the reader
    // expects exactly their layout.
    const templates::ReadingTemplate tpl = templates::generateForm(*form).value().readingTemplate;

    // Twenty different scans, read in turn: what a scanner's output folder holds.
    std::vector<QByteArray> files;
    QList<reading::RosterStudent> students;
    // Each seed gives a different sheet and also drives the scan degradation, so the twenty files
    // differ in both content and noise.
    for (quint32 seed = 0; seed < 20; ++seed) {
        auto sheet = synthesiseSheet({*form, seed, SheetKind::Clean});
        if (!sheet) {
            std::fprintf(stderr, "%s\n", qPrintable(sheet.error()));
            return 1;
        }
        files.push_back(degrade(sheet.value().image, Degradation::Scan300, seed));
        // The roster holds each synthesised sheet's own number, so the identify step can match
        // every sheet to a student.
        students.append({QStringLiteral("Aluna"), sheet.value().number, {}, {}, {}, {}});
    }
    // The average is the total size divided by the file count, then by 1024, in integer
    // arithmetic. For example, 20 files totalling 12,800,000 bytes give 640,000 bytes, printed as
    // 625 KB.
    std::printf("%d sheets, %s, %lld KB a file on average\n", sheets, qPrintable(form->ref),
                qlonglong(std::accumulate(files.begin(), files.end(), qsizetype(0),
                                          [](qsizetype sum, const QByteArray& f) { return sum + f.size(); }) /
                          qsizetype(files.size()) / 1024));

    const reading::ReadingSettings settings = synthReadingSettings(*form);
    reading::SheetReader reader(tpl, settings);
    const reading::RosterByNumber roster(students);
    // The reader keeps the roster's address, and roster is a local that lives until main returns.
    reader.setRoster(&roster);
    std::vector<double> decodeMs;
    std::vector<double> reducedMs;
    std::vector<double> pipelineMs;
    // The pipeline's own steps, as it times them.
    const std::vector<std::pair<const char*, double reading::SheetReading::*>> readerSteps{
        {"marks", &reading::SheetReading::marksMs}, {"identify", &reading::SheetReading::identifyMs}};
    // Member pointers let one loop copy every step's timing out of each result. The order of
    // entries here is the order the steps are printed.
    const std::vector<std::pair<const char*, double reading::NormalisedSheet::*>> sheetSteps{
        {"decode", &reading::NormalisedSheet::decodeMs},   {"scale", &reading::NormalisedSheet::scaleMs},
        {"qr", &reading::NormalisedSheet::qrMs},           {"adjust", &reading::NormalisedSheet::adjustMs},
        {"corners", &reading::NormalisedSheet::cornersMs}, {"warp", &reading::NormalisedSheet::warpMs}};
    // There is one column per step: the sheet steps first, then the reader steps at offset
    // sheetSteps.size(). Both loops below and the print loop rely on this layout.
    std::vector<std::vector<double>> stepMs(sheetSteps.size() + readerSteps.size());
    int held = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < sheets; ++i) {
        // Files are taken in turn, so sheet 23 reads files[3].
        const QByteArray& file = files[size_t(i) % files.size()];
        QElapsedTimer timer;
        timer.start();
        auto decoded = reading::decodeImage(file);
        // Nanoseconds divided by 1e6 give fractional milliseconds: 8,250,000 ns becomes 8.25 ms.
        decodeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!decoded) {
            std::fprintf(stderr, "%s\n", qPrintable(decoded.error()));
            return 1;
        }
        // What the reader decodes: the sheet at the least of the JPEG's scales that keeps the
        // working width.
        timer.restart();
        // The width limit comes from the same settings the reader was built with, so this times
        // the decode the pipeline itself performs.
        auto reduced = reading::decodeImage(file, settings.normalise.maxWidth);
        reducedMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const reading::SheetReading r = reader.read(file);
        pipelineMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        for (size_t k = 0; k < sheetSteps.size(); ++k)
            stepMs[k].push_back(r.sheet.*sheetSteps[k].second);
        for (size_t k = 0; k < readerSteps.size(); ++k)
            stepMs[sheetSteps.size() + k].push_back(r.*readerSteps[k].second);
        // A held sheet still counts in every timing; it only adds to this tally.
        held += r.held ? 1 : 0;
    }
    const double decode = median(decodeMs);
    const double pipeline = median(pipelineMs);
    std::printf("decode alone      median %7.2f ms a sheet (full size)\n", decode);
    std::printf("reduced decode    median %7.2f ms a sheet (at the scale the reader decodes)\n",
                median(reducedMs));
    // The ratio shows how much the pipeline costs over a plain decode: a 40 ms pipeline against a
    // 10 ms decode prints 4.00 x.
    std::printf("whole pipeline    median %7.2f ms a sheet  (%.2f x decode)\n", pipeline, pipeline / decode);
    for (size_t k = 0; k < stepMs.size(); ++k)
        std::printf("  %-15s median %7.2f ms\n",
                    k < sheetSteps.size() ? sheetSteps[k].first : readerSteps[k - sheetSteps.size()].first,
                    median(stepMs[k]));
    std::printf("sheets held       %d of %d\n", held, sheets);
    // The wall time also includes the reduced decode and the bookkeeping of every iteration.
    std::printf("wall              %.1f s for decode + pipeline of every sheet\n", total.elapsed() / 1000.0);
    return 0;
}
