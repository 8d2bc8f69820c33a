// Importing a roster of 20,000 students from .xlsx into an empty roster table: reading the sheet,
// classifying every row against the roster, and writing them all in one transaction. Needs the test
// server (CORVELA_TEST_DB_SOCKET); a database of its own is created and dropped.
#include "BenchDatabase.h"
#include "core/data/DataModule.h"
#include "core/memtable/MemTable.h"
#include "core/notify/RecordingNotifier.h"
#include "core/roster/RosterSchema.h"
#include "core/roster/import/ImportPreview.h"
#include "core/roster/import/RosterImportWriter.h"
#include "core/spreadsheet/SpreadsheetReader.h"
#include "core/spreadsheet/XlsxWriter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace corvela;

namespace {

// The same count is used as the import's row limit below, so every written row is previewed.
constexpr int rosterRows = 20000;
const QString kTable = QStringLiteral("cad_cadastro");
// The same settings object carries this key to both the data module and db.connect.
const char* const kCipherKey = "chave de conexao do bench";

// A valid CPF (both mod-11 check digits) on nine distinct digits, written "ddd.ddd.ddd-dd".
QString punctuatedCpf(int base)
{
    // The check digits are appended one at a time. The first uses the nine digits with weights 10
    // down to 2, the second uses ten digits with weights 11 down to 2, and a remainder under 2
    // gives 0. For base 100000000, the first sum is 10, leaving 10, so the digit is 1. The second
    // sum is 11 + 2 = 13, leaving 2, so the digit is 9. The result is "100.000.000-19".
    QString digits = QString::number(base);
    for (int length = 9; length <= 10; ++length) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += digits.at(i).digitValue() * (length + 1 - i);
        const int rest = sum % 11;
        digits += QString::number(rest < 2 ? 0 : 11 - rest);
    }
    return digits.left(3) + u'.' + digits.mid(3, 3) + u'.' + digits.mid(6, 3) + u'-' + digits.right(2);
}

// Students the way a school's export has them: numbers as text, names with accents, CPFs with
// punctuation, and a column the roster does not know.
MemTable roster(int rows)
{
    static const char* const names[] = {"Ana Beatriz", "João Pedro", "Maria Clara", "Luiz Henrique", "Sofia"};
    MemTable t({{QStringLiteral("na"), FieldType::Text, 7},
                {QStringLiteral("nome"), FieldType::Text, 60},
                {QStringLiteral("cpf"), FieldType::Text, 14},
                {QStringLiteral("fr"), FieldType::Text, 4},
                {QStringLiteral("gr"), FieldType::Text, 3},
                {QStringLiteral("sl"), FieldType::Text, 1},
                {QStringLiteral("curso"), FieldType::Text, 30},
                {QStringLiteral("email"), FieldType::Text, 60}});
    // This is a fixed-seed linear congruential generator that returns the high 16 bits. Every run
    // therefore builds identical rows.
    quint32 x = 12345;
    auto next = [&] {
        x = x * 1103515245u + 12345u;
        return x >> 16;
    };
    // The elements of a braced list are evaluated left to right, so each call to next() lands in
    // the same column every time. For i = 0 the number is "0000001", and the cpf base stays nine
    // digits up to i = 19999.
    for (int i = 0; i < rows; ++i)
        t.appendRow({QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0')),
                     QString::fromUtf8(names[next() % 5]) + QStringLiteral(" da Silva ") + QString::number(i),
                     punctuatedCpf(100000000 + i * 37),
                     QStringLiteral("%1").arg(next() % 8, 4, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg(next() % 9 + 1, 3, 10, QLatin1Char('0')),
                     QString(QChar(u'A' + int(next() % 6))), QStringLiteral("Ensino Médio"),
                     QStringLiteral("aluno%1@escola.com.br").arg(i)});
    return t;
}

int benchmark(const QString& socket)
{
    bench::BenchDatabase db;
    // If any setup step fails, the function returns 1 before a data module exists. The added cpf
    // column gives the sheet's cpf column a place in the table.
    if (!db.open(socket, QStringLiteral("bench_rosterimport")) || !db.run(roster::rosterTemplate(kTable)) ||
        !db.run(QStringLiteral("ALTER TABLE ") + kTable + QStringLiteral(" ADD cpf varchar(15)")))
        return 1;

    int status = 1;
    {
        RecordingNotifier notifier;
        data::ConnectionSettings settings;
        settings.cipherKey = QString::fromLatin1(kCipherKey);
        data::DataModule module(settings, notifier);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alunos.xlsx"));
        if (!db.connect(module, settings) || !spreadsheet::writeXlsx(roster(rosterRows), path)) {
            std::fprintf(stderr, "no connection or no sheet\n");
        } else {
            const roster::RosterTarget target{kTable, 7, QStringLiteral("X12")};
            roster::ImportOptions options;
            // Setting the limit to the full row count keeps the preview from stopping short of the
            // 20,000 rows.
            options.rowLimit = rosterRows;
            QElapsedTimer clock;
            clock.start();
            auto sheet = spreadsheet::readSpreadsheet(path);
            // restart() returns the time since the last start and starts again, so each phase is
            // timed on its own.
            const qint64 reading = clock.restart();
            // A failure is carried forward as a failed result instead of returning early. The
            // single check on written then reports the first error.
            auto preview = sheet ? roster::previewImport(module, target, sheet.value(), options)
                                 : Result<roster::ImportPreview>::failure(sheet.error());
            const qint64 classifying = clock.restart();
            auto written = preview ? roster::writeImport(module, target, preview.value())
                                   : Result<roster::RosterImportOutcome>::failure(preview.error());
            // The last phase uses elapsed() because nothing follows it to time.
            const qint64 writing = clock.elapsed();
            if (!written) {
                std::fprintf(stderr, "import failed: %s\n", qPrintable(written.error()));
            } else {
                std::printf("roster import of %d rows (.xlsx) into an empty roster\n", rosterRows);
                std::printf("  readSpreadsheet  %6lld ms\n", reading);
                std::printf("  previewImport    %6lld ms  (%s, %s)\n", classifying,
                            qPrintable(preview.value().label(roster::Verdict::New)),
                            qPrintable(preview.value().label(roster::Verdict::Wrong)));
                std::printf("  writeImport      %6lld ms  (%d inserted)\n", writing,
                            written.value().inserted);
                // The total is the sum of the three phases, not a separate clock reading.
                std::printf("  total            %6lld ms\n", reading + classifying + writing);
                status = 0;
            }
        }
    }
    // The status stays 1 unless the write succeeded.
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTestServer(argc, argv, benchmark);
}
