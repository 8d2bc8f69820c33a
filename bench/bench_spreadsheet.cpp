// Reading a roster of 20,000 students with 12 columns, the size of a large school's import, from
// .xlsx (written here by our own writer) and from .csv. Prints the median and best of several runs.
#include "Measure.h"
#include "core/memtable/MemTable.h"
#include "core/spreadsheet/SpreadsheetReader.h"
#include "core/spreadsheet/XlsxWriter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace corvela;
using bench::measure;

namespace {

constexpr int rosterRows = 20000;

// Columns of text, date-time, integer and float types make the writer and readers handle each kind
// of cell.
MemTable roster(int rows)
{
    static const char* const names[] = {"Ana Beatriz", "João Pedro", "Maria Clara", "Luiz Henrique", "Sofia"};
    MemTable t({{QStringLiteral("na"), FieldType::Text, 7},
                {QStringLiteral("nome"), FieldType::Text, 60},
                {QStringLiteral("ngi"), FieldType::Text, 15},
                {QStringLiteral("cpf"), FieldType::Text, 14},
                {QStringLiteral("fr"), FieldType::Text, 10},
                {QStringLiteral("gr"), FieldType::Text, 10},
                {QStringLiteral("sl"), FieldType::Text, 10},
                {QStringLiteral("turno"), FieldType::Text, 10},
                {QStringLiteral("nascimento"), FieldType::DateTime},
                {QStringLiteral("idade"), FieldType::Integer},
                {QStringLiteral("media"), FieldType::Float},
                {QStringLiteral("email"), FieldType::Text, 60}});
    quint32 x = 12345;
    // This is the same fixed-seed generator, so every run writes identical files.
    auto next = [&] {
        x = x * 1103515245u + 12345u;
        return x >> 16;
    };
    for (int i = 0; i < rows; ++i) {
        const QString name =
            QString::fromUtf8(names[next() % 5]) + QStringLiteral(" da Silva ") + QString::number(i);
        // Braced-list elements and chained arg() calls are evaluated in order, so the random
        // values fall in the same cells on every run.
        t.appendRow({QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), name,
                     QString::number(100000000 + next() % 900000000),
                     QStringLiteral("%1.%2.%3-%4")
                         .arg(next() % 1000, 3, 10, QLatin1Char('0'))
                         .arg(next() % 1000, 3, 10, QLatin1Char('0'))
                         .arg(next() % 1000, 3, 10, QLatin1Char('0'))
                         .arg(next() % 100, 2, 10, QLatin1Char('0')),
                     QStringLiteral("Unidade %1").arg(next() % 8),
                     QStringLiteral("%1º ano").arg(next() % 9 + 1),
                     QStringLiteral("Sala %1").arg(next() % 40),
                     next() % 2 ? QStringLiteral("manhã") : QStringLiteral("tarde"),
                     QDate(2008, 1, 1).addDays(next() % 2000).startOfDay(), int(10 + next() % 8),
                     double(next() % 1000) / 10.0, QStringLiteral("aluno%1@escola.com.br").arg(i)});
    }
    return t;
}

// Fields are separated by semicolons and lines end with CRLF. The header row holds the field names
// unquoted.
QByteArray csvOf(const MemTable& t)
{
    QByteArray out;
    for (int c = 0; c < t.fieldCount(); ++c)
        out += (c ? ";" : "") + t.fields().at(c).name.toUtf8();
    out += "\r\n";
    for (int r = 0; r < t.rowCount(); ++r) {
        for (int c = 0; c < t.fieldCount(); ++c) {
            const QVariant v = t.value(r, c);
            // Date-time cells are written as a date only, such as 15/03/2009. Every other value
            // uses its default text form.
            const QString text = v.typeId() == QMetaType::QDateTime
                                     ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                     : v.toString();
            // Every value is quoted, so a row begins "0000000";"Ana Beatriz da Silva 0".
            out += (c ? ";\"" : "\"") + text.toUtf8() + "\"";
        }
        out += "\r\n";
    }
    return out;
}

void readAndCheck(const QString& path)
{
    const Result<spreadsheet::SheetData> sheet = spreadsheet::readSpreadsheet(path);
    // The header row counts as a row, so a complete read has rosterRows + 1 rows. A mismatch is
    // printed but does not stop the measurement.
    if (!sheet || sheet.value().rows.size() != rosterRows + 1)
        std::printf("read failed: %s\n",
                    qPrintable(sheet ? QStringLiteral("wrong row count") : sheet.error()));
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const MemTable table = roster(rosterRows);
    const QString xlsx = dir.filePath(QStringLiteral("roster.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("roster.csv"));

    // The .xlsx read later is the file left by the last of these three writes.
    measure("write 20000x12 .xlsx", 3, [&] {
        if (!spreadsheet::writeXlsx(table, xlsx).ok())
            std::printf("write failed\n");
    });
    QFile file(csv);
    // The .csv is written once and not timed. A failed open or write ends the benchmark with
    // status 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(csvOf(table)) < 0)
        return 1;
    file.close();
    std::printf("sizes: .xlsx %lld bytes, .csv %lld bytes\n", QFile(xlsx).size(), QFile(csv).size());

    // Both formats are read from the same table's data, five runs each, so their times can be
    // compared directly.
    measure("read 20000x12 .xlsx", 5, [&] { readAndCheck(xlsx); });
    measure("read 20000x12 .csv", 5, [&] { readAndCheck(csv); });
    return 0;
}
