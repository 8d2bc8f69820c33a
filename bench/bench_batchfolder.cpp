// Sheets per second of a scanner's folder read as the reading module's batch does: one image after
// the other on one thread, against the batch opening images ahead on every core. Both read the
// files from disk and go through the whole pipeline; the batch saves nothing.
//
//   bench_batchfolder [files]
#include "SheetApplication.h"
#include "core/forms/ShippedForms.h"
#include "core/reading/pipeline/SheetReader.h"
#include "core/reading/run/BatchRun.h"
#include "core/templates/TemplateBuilder.h"
#include "support/SheetSynth.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <vector>

using namespace corvela;
using namespace corvela::test;

namespace {

// Files cycle through this many synthesised scans, so the folder holds repeats under distinct
// names.
constexpr quint32 kDistinctSheets = 25;

// An unreadable file yields empty bytes, which the reader still receives, so the loop goes on.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rate is files × 1000 / ms. For example, 500 files in 100000 ms give 5.00 sheets/s.
void report(const char* label, int files, int held, qint64 ms)
{
    std::printf("%-28s %7.1f s  %6.2f sheets/s  (%d held)\n", label, ms / 1000.0, files * 1000.0 / double(ms),
                held);
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = bench::sheetApplication(argc, argv);
    // toInt gives 0 for text that is not a number, which the check below turns into the usage
    // message.
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_batchfolder [files]\n");
        return 1;
    }

    const forms::ShippedForm* form = &plainA4Form();
    const templates::ReadingTemplate tpl = templates::generateForm(*form).value().readingTemplate;

    // A few distinct scans copied under distinct names, as a scanner's output folder holds them.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::vector<QByteArray> scans;
    QList<reading::RosterStudent> students;
    // Seeds rise until 25 scans are kept, and held-out seeds are skipped, so the scans come only
    // from the seeds the tests may use.
    for (quint32 seed = 0; scans.size() < kDistinctSheets; ++seed) {
        if (heldOutSeed(seed))
            continue;
        auto sheet = synthesiseSheet({*form, seed, SheetKind::Clean});
        if (!sheet) {
            std::fprintf(stderr, "%s\n", qPrintable(sheet.error()));
            return 1;
        }
        scans.push_back(degrade(sheet.value().image, Degradation::Scan300, seed));
        // Each student carries the number synthesised on its sheet, so every scan finds its
        // student in the roster.
        students.append({QStringLiteral("Aluna"), sheet.value().number, {}, {}, {}, {}});
    }
    QStringList files;
    for (int i = 0; i < count; ++i) {
        // Four zero-padded digits, e.g. i = 7 gives folha0007.jpg. Counts above 9999 get wider
        // names.
        files << dir.filePath(QStringLiteral("folha%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(files.back());
        // Scans repeat round-robin: file 30 gets scan 30 % 25 = 5.
        if (!file.open(QIODevice::WriteOnly) || file.write(scans[size_t(i) % scans.size()]) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(files.back()));
            return 1;
        }
    }
    std::printf("%d files of %s (%zu distinct scans), %d cores, %d pool threads\n", count,
                qPrintable(form->ref), scans.size(), QThread::idealThreadCount(),
                QThreadPool::globalInstance()->maxThreadCount());

    const reading::ReadingSettings settings = synthReadingSettings(*form);
    const reading::RosterByNumber roster(students);

    reading::SheetReader single(tpl, settings);
    single.setRoster(&roster);
    int singleHeld = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& file : files)
        singleHeld += single.read(fileBytes(file)).held ? 1 : 0;
    const qint64 singleMs = timer.elapsed();
    report("one thread", count, singleHeld, singleMs);

    // A second reader, so the batch run does not reuse the first reader object.
    reading::SheetReader batch(tpl, settings);
    batch.setRoster(&roster);
    reading::BatchCallbacks callbacks;
    // The save callback reports success without writing anything, so only the reading is timed.
    callbacks.save = [](int, const QString&, const reading::SheetReading&) { return Status::success(); };
    // stop never changes, so processaLote goes through every file.
    const std::atomic<bool> stop = false;
    timer.restart();
    const reading::BatchOutcome outcome = reading::processaLote(files, batch, callbacks, stop);
    const qint64 batchMs = timer.elapsed();
    report("batch, opened ahead", count, outcome.held, batchMs);
    // For example, 100000 ms on one thread against 25000 ms in the batch prints 4.00 x.
    std::printf("speed-up                     %.2f x\n", double(singleMs) / double(batchMs));
    return 0;
}
