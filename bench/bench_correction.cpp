// A correction run over 100,000 cards: 3 sheets of 40 questions with booklets, an essay, 20 rule
// codes, students in 5 units × 3 grades × 4 classes. Prints the time to read the batch rows from
// MariaDB alone and, in the same process, the whole run (the batch read, every card graded,
// the eight result tables built and saved), with the peak memory. Needs the test server
// (CORVELA_TEST_DB_SOCKET); a database of its own is created and dropped.
#include "BenchDatabase.h"
#include "core/batch/BatchSchema.h"
#include "core/common/LargeAllocations.h"
#include "core/correction/CorrectionRun.h"
#include "core/correction/opening/BatchReading.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/MultiRowInsert.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/BookletTable.h"
#include "core/project/ProjectNames.h"
#include "support/CorrectionFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace corvela;
using namespace corvela::correction;

namespace {

// Overridden by the first command-line argument.
constexpr int DefaultCards = 100000;
constexpr int Sheets = 3;
constexpr int Questions = 40;
const QString kProject = QStringLiteral("Bench");
const QString kReference = QStringLiteral("Bench_1");
const QString kBatch = QStringLiteral("Bench_1_lote");
const QString kRoster = QStringLiteral("cad_bench");
const char* const kCipherKey = "chave de conexao do bench";

// Linear congruential step that advances the caller's state in place, so consecutive calls on one
// x give one sequence.
quint32 next(quint32& x)
{
    x = x * 1103515245u + 12345u;
    return x >> 16;
}

QString keyOf(int sheet)
{
    // Seeded from 77 plus the sheet index, so each sheet has its own key and every run gets the
    // same keys.
    quint32 x = 77u + quint32(sheet);
    QString key;
    for (int q = 0; q < Questions; ++q)
        key += QChar(u'A' + int(next(x) % 5));
    // Question 8's key is '+' instead of a letter.
    key[7] = u'+';
    return key;
}

// Booklets 2 to 5 print the questions rotated by 10, 20 and 30 positions and in reverse.
MemTable bookletOf(const QString& key)
{
    // One row per question. For booklets 2 to 5 it gives the printed position, and every booklet
    // keeps the key's letter for that question.
    MemTable booklet = project::bookletLayout();
    for (int j = 1; j <= Questions; ++j) {
        const int row = booklet.appendRow();
        booklet.setValue(row, u"t1", j);
        // For j = 1 the positions are 11, 21, 31 and 40. For j = 31 they wrap to 1, 11, 21 and 10.
        const int positions[] = {(j + 9) % Questions + 1, (j + 19) % Questions + 1, (j + 29) % Questions + 1,
                                 Questions + 1 - j};
        for (int b = 2; b <= 5; ++b) {
            booklet.setValue(row, project::positionField(b), positions[b - 2]);
            booklet.setValue(row, project::letterField(b), key.mid(j - 1, 1));
        }
    }
    return booklet;
}

// Three 40-question sheets plus the essay column, created in the batch table before the data is
// filled in.
batch::BatchLayout layout()
{
    batch::BatchLayout l;
    l.projectName = kProject;
    l.reference = kReference;
    l.clientCode = QStringLiteral("77");
    for (int s = 1; s <= Sheets; ++s)
        l.sheets << project::BatchSheet{s, Questions};
    l.essay = true;
    return l;
}

// Four subjects per sheet, a composite with a formula, the essay, the general average: 20 codes.
MemTable benchRules()
{
    // 1 GER + 1 EXA + 1 RED + 12 subjects + 5 essay parts give the 20 codes.
    QList<test::RuleLine> lines;
    QStringList subjects;
    for (int s = 0; s < Sheets; ++s)
        for (int part = 0; part < 4; ++part)
            subjects << QStringLiteral("S%1%2").arg(s).arg(part);
    // GER joins all twelve subject codes and RED with '-'.
    lines.append({QStringLiteral("0"), QStringLiteral("GER"), subjects.join(u'-') + QStringLiteral("-RED")});
    lines.append({QStringLiteral("1"), QStringLiteral("EXA"), QStringLiteral("S00-S11-S22"),
                  QStringLiteral("max(S00, S11) * 0.6 + round(sqrt(S22 + 1)) * 2")});
    lines.append({QStringLiteral("2"), QStringLiteral("RED"), QStringLiteral("RED1-RED2-RED3-RED4-RED5"),
                  QStringLiteral("max=10")});
    for (int s = 0; s < Sheets; ++s)
        for (int part = 0; part < 4; ++part) {
            QStringList questions;
            for (int q = part * 10 + 1; q <= part * 10 + 10; ++q)
                questions << QString::number(q);
            // Sheet s gets letter A, B or C, and part covers questions part × 10 + 1 to part × 10
            // + 10, e.g. part 2 is questions 21 to 30.
            lines.append({QString(QChar(u'A' + s)), subjects[s * 4 + part], questions.join(u'-')});
        }
    for (int k = 1; k <= 5; ++k)
        lines.append({QStringLiteral("R"), QStringLiteral("RED%1").arg(k), QStringLiteral("100")});
    return test::ruleSheet(lines);
}

bool fillDatabase(data::DataModule& module, int cards)
{
    // Column order must match each batch row built below: na, ngi, cad, one answer column per
    // sheet, then redacao.
    QStringList columns = {QStringLiteral("na"), QStringLiteral("ngi"), QStringLiteral("cad")};
    for (int s = 1; s <= Sheets; ++s)
        columns << project::sheetName(kProject, s);
    columns << QStringLiteral("redacao");
    quint32 x = 4242;
    QList<QVariantList> batchRows;
    QList<QVariantList> rosterRows;
    for (int i = 0; i < cards; ++i) {
        const QString na = QString::number(1000000 + i);
        QString cad;
        // ngi is the client code 77 followed by na, e.g. 771000000 for the first card.
        QVariantList row = {na, QStringLiteral("77") + na};
        for (int s = 0; s < Sheets; ++s)
            cad += QChar(u'0' + int(next(x) % 6));
        row << cad;
        for (int s = 0; s < Sheets; ++s) {
            QString answers;
            for (int q = 0; q < Questions; ++q)
                answers += QChar("ABCDE  *"[next(x) % 8]);
            row << answers;
        }
        // Each arg fills the lowest placeholder left, giving five digits from 0 to 9 for the
        // essay.
        row << QStringLiteral("%1%2%3%4%5")
                   .arg(next(x) % 10)
                   .arg(next(x) % 10)
                   .arg(next(x) % 10)
                   .arg(next(x) % 10)
                   .arg(next(x) % 10);
        batchRows << row;
        // fr cycles U0 to U4 with i % 5, gr cycles 1 to 3 with i / 5 % 3, and sl cycles A to D
        // with i / 15 % 4, so 60 classes repeat every 60 cards. For example, i = 17 gives U2,
        // grade 1, class B.
        rosterRows << QVariantList{na,
                                   QStringLiteral("Aluno ") + na,
                                   na,
                                   QStringLiteral("U%1").arg(i % 5),
                                   QString::number(i / 5 % 3 + 1),
                                   QString(QChar(u'A' + i / 15 % 4))};
    }
    // The roster table is created here on the module's connection. The batch table was created
    // earlier through the admin connection.
    if (!module.exec(data::Role::Data,
                     QStringLiteral("create table ") + kRoster +
                         QStringLiteral(" (id int auto_increment primary key, na varchar(10), "
                                        "nome varchar(50), numero varchar(15), fr varchar(4), "
                                        "gr varchar(3), sl varchar(1))")))
        return false;
    // Batch rows are inserted first, and the roster is skipped if that fails.
    return data::insertRows(module, kBatch, columns, batchRows) &&
           data::insertRows(module, kRoster,
                            {QStringLiteral("na"), QStringLiteral("nome"), QStringLiteral("numero"),
                             QStringLiteral("fr"), QStringLiteral("gr"), QStringLiteral("sl")},
                            rosterRows);
}

// VmHWM is the resident peak in kB, e.g. "VmHWM:   512000 kB" gives 512000. The result is -1 when
// the file or line is missing.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int benchmark(const QString& socket, int cards)
{
    bench::BenchDatabase db;
    if (!db.open(socket, QStringLiteral("bench_correction")) ||
        !db.run(batch::createStatement(kBatch, layout())))
        return 1;
    RecordingNotifier notifier;
    data::ConnectionSettings settings;
    settings.cipherKey = QString::fromLatin1(kCipherKey);
    data::DataModule module(settings, notifier);
    QTemporaryDir folder;
    if (!db.connect(module, settings) || !fillDatabase(module, cards)) {
        std::fprintf(stderr, "no connection or the batch was not written\n");
        return 1;
    }
    QStringList answerColumns;
    for (int s = 1; s <= Sheets; ++s)
        answerColumns << project::sheetName(kProject, s);

    QElapsedTimer clock;
    clock.start();
    // The first read is timed alone as the baseline for the whole run.
    auto readAlone = readCards(module, kBatch, answerColumns, true);
    const qint64 readMs = clock.elapsed();
    if (!readAlone) {
        std::fprintf(stderr, "%s\n", qPrintable(readAlone.error()));
        return 1;
    }
    // Replaces the cards with an empty vector so their memory is released before the run reads the
    // batch again.
    readAlone = Result<std::vector<CardInput>>(std::vector<CardInput>());

    CorrectionInput input;
    input.proj = kProject;
    input.projr = kReference;
    // 3 × 40 question points plus 10 for the essay, 130 in all.
    input.points = Sheets * Questions + 10;
    input.booklets = true;
    input.essay = true;
    // The trailing '/' is kept because the folder is passed as a prefix.
    input.folder = folder.path() + u'/';
    for (int s = 0; s < Sheets; ++s) {
        SheetInput sheet;
        sheet.letter = QChar(u'A' + s);
        sheet.column = answerColumns[s];
        sheet.questions = Questions;
        sheet.key = keyOf(s);
        sheet.booklet = bookletOf(sheet.key);
        input.sheets << sheet;
    }
    input.rules = benchRules();
    // The roster is read when the correction screen opens, before any run.
    clock.restart();
    auto roster = readRoster(module, kRoster);
    const qint64 rosterMs = clock.elapsed();
    if (!roster) {
        std::fprintf(stderr, "%s\n", qPrintable(roster.error()));
        return 1;
    }
    // Moved, so the roster is held only once, inside input.
    input.roster = std::move(roster).value();

    // A run reads the batch, then grades it and builds and saves every table.
    clock.restart();
    // The batch is read again inside the timed run, as a real run does.
    auto batchCards = readCards(module, kBatch, answerColumns, true);
    if (!batchCards) {
        std::fprintf(stderr, "%s\n", qPrintable(batchCards.error()));
        return 1;
    }
    input.cards = std::move(batchCards).value();
    QStringList log;
    RunObserver observer;
    observer.log = [&log](const QString& line) { log << line; };
    // append extends the last logged line, so it relies on log having added a line first.
    observer.append = [&log](const QString& text) { log.last() += text; };
    const auto done = runCorrection(input, CorrectionOptions{}, observer);
    const qint64 runMs = clock.elapsed();
    if (!done) {
        std::fprintf(stderr, "run failed: %s\n", qPrintable(done.error()));
        return 1;
    }
    // The same run again, the cards already in memory: what is left once the memory is the process's.
    clock.restart();
    (void)runCorrection(input, CorrectionOptions{});
    const qint64 againMs = clock.elapsed();

    for (const QString& line : log)
        std::printf("  %s\n", qUtf8Printable(line));
    std::printf("%d cards, %d sheets of %d questions, booklets, essay, 20 codes, 60 classes\n", cards, Sheets,
                Questions);
    std::printf("batch read alone            %8lld ms\n", readMs);
    std::printf("roster read (at opening)    %8lld ms\n", rosterMs);
    std::printf("whole run (batch read too)  %8lld ms   = %.2f x the batch read\n", runMs,
                double(runMs) / double(std::max<qint64>(readMs, 1)));
    std::printf("second run, cards in memory %8lld ms\n", againMs);
    // kB divided by 1024 gives MB. A missing reading of -1 prints as 0.
    std::printf("peak memory                 %8ld MB\n", peakKilobytes() / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does at start, so memory a run frees is kept for the next.
    keepLargeAllocations();
    // atoi gives 0 for text that is not a number, which max raises to 1 card.
    const int cards = argc > 1 ? std::max(1, atoi(argv[1])) : DefaultCards;
    return bench::runWithTestServer(argc, argv,
                                    [cards](const QString& socket) { return benchmark(socket, cards); });
}
