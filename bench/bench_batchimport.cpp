// Importing 50,000 cards from a ";"-separated text file of numbers and answers into an empty batch:
// reading the file, classifying every line against the batch, and writing them all in one
// transaction. Needs the test server (CORVELA_TEST_DB_SOCKET); a database of its own is created and
// dropped.
#include "BenchDatabase.h"
#include "core/batch/BatchSchema.h"
#include "core/batch/import/CardImportWriter.h"
#include "core/batch/import/TextImport.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <cstdio>

using namespace corvela;

namespace {

// The count of lines written to the answer file, and so of cards imported.
constexpr int cardCount = 50000;
constexpr int questions = 90;
const QString kTable = QStringLiteral("Bench_1_lote");
const char* const kCipherKey = "chave de conexao do bench";

// Two sheets of 90 questions. Its client code 77 is the value passed to classifyRows.
batch::BatchLayout layout()
{
    batch::BatchLayout l;
    l.projectName = QStringLiteral("Bench");
    l.reference = QStringLiteral("Bench_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, questions}, {2, questions}};
    return l;
}

// One line per student: a 6-digit number and an answer string with blanks and double marks.
bool writeAnswers(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A fixed seed makes every run write the same file.
    quint32 x = 12345;
    QByteArray text;
    for (int i = 0; i < cardCount; ++i) {
        // Numbers run from 100000 to 149999, so all have six digits and none repeat.
        text += QByteArray::number(100000 + i) + ';';
        for (int q = 0; q < questions; ++q) {
            // A linear congruential step on 32-bit wraparound. Bits from 16 up, taken modulo 7,
            // pick one of the seven characters, which include a blank and '*'.
            x = x * 1103515245u + 12345u;
            text += "ABCDE *"[(x >> 16) % 7];
        }
        text += "\r\n";
    }
    // The whole text is written in one call and counts as written only if every byte went out.
    return file.write(text) == text.size();
}

int benchmark(const QString& socket)
{
    // db outlives the inner scope below, so the module and its connection are gone before the
    // destructor drops the database.
    bench::BenchDatabase db;
    if (!db.open(socket, QStringLiteral("bench_batchimport")) ||
        !db.run(batch::createStatement(kTable, layout())))
        return 1;

    int status = 1;
    {
        RecordingNotifier notifier;
        data::ConnectionSettings settings;
        settings.cipherKey = QString::fromLatin1(kCipherKey);
        data::DataModule module(settings, notifier);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("respostas.txt"));
        if (!db.connect(module, settings) || !writeAnswers(path)) {
            std::fprintf(stderr, "no connection or no answer file\n");
        } else {
            batch::TextImportSettings textSettings;
            textSettings.separator = QStringLiteral(";");
            textSettings.numberAndAnswers = true;
            const batch::ImportTarget target{kTable, QStringLiteral("Bench_A"), 1, questions};
            QElapsedTimer clock;
            clock.start();
            auto parsed = batch::readImportText(path, textSettings);
            // restart returns the time so far and starts again, so each phase is measured on its
            // own.
            const qint64 reading = clock.restart();
            // Reads the card numbers already in the batch. The table was just created, so every
            // row should classify as new.
            auto cards = batch::batchNumbers(module, kTable);
            batch::Classified counts;
            if (parsed && cards)
                counts = batch::classifyRows(parsed.value().rows, cards.value(), 77,
                                             QTime::currentTime().msecsSinceStartOfDay());
            const qint64 classifying = clock.restart();
            int statements = 0;
            batch::CardImportControl options;
            // Each progress report is counted and printed as one statement.
            options.progress = [&](const batch::ImportProgress&) { ++statements; };
            // A failure in reading the file or the batch numbers is carried into written, so a
            // single check below reports any of the three steps.
            auto written = !parsed  ? Result<batch::CardImportOutcome>::failure(parsed.error())
                           : !cards ? Result<batch::CardImportOutcome>::failure(cards.error())
                                    : batch::writeImport(module, target, parsed.value().rows,
                                                         QStringLiteral("0123456789"), options);
            const qint64 writing = clock.elapsed();
            if (!written) {
                std::fprintf(stderr, "import failed: %s\n", qPrintable(written.error()));
            } else {
                std::printf("batch import of %d cards (%d questions, text) into an empty batch\n", cardCount,
                            questions);
                std::printf("  readImportText   %6lld ms  (%lld rows)\n", reading,
                            qint64(parsed.value().rows.size()));
                std::printf("  classifyRows     %6lld ms  (novos %d, atual %d)\n", classifying,
                            counts.inserts, counts.updates);
                std::printf("  writeImport      %6lld ms  (%d inserted in %d statements)\n", writing,
                            written.value().inserted, statements);
                std::printf("  total            %6lld ms\n", reading + classifying + writing);
                // 0 is returned only when the write succeeded and the report was printed.
                status = 0;
            }
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTestServer(argc, argv, benchmark);
}
