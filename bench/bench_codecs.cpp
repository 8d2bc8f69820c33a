// Packing and unpacking a memory table of about 1 MB, the size of a large rule sheet or template
// package, through every stage of a stored blob. Prints the median and best of several runs.
#include "Measure.h"
#include "core/codecs/Lh5.h"
#include "core/codecs/PackedBlob.h"
#include "core/memtable/MemTableImage.h"
#include "core/memtable/TablePacking.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace corvela;
using bench::measure;

namespace {

// Builds a deterministic table with six fields (text, float, integer and blob), so every run packs
// the same data.
MemTable roster(int rows)
{
    static const char* const names[] = {"Ana Beatriz", "João Pedro", "Maria Clara", "Luiz Henrique", "Sofia"};
    MemTable t({{QStringLiteral("na"), FieldType::Text, 7},
                {QStringLiteral("nome"), FieldType::Text, 60},
                {QStringLiteral("tipo"), FieldType::Text, 120},
                {QStringLiteral("ptos"), FieldType::Float},
                {QStringLiteral("qta"), FieldType::Integer},
                {QStringLiteral("massa"), FieldType::Blob}});
    quint32 x = 12345;
    // The same linear congruential step as the other benches. Each call advances x and returns its
    // bits from 16 up.
    auto next = [&] {
        x = x * 1103515245u + 12345u;
        return x >> 16;
    };
    for (int i = 0; i < rows; ++i) {
        QString answers;
        for (int q = 0; q < 40; ++q)
            answers.append(QChar(u'A' + int(next() % 5)));
        // 16 pseudo-random bytes per row for the blob field, which compress poorly next to the
        // text fields.
        QByteArray blob(16, Qt::Uninitialized);
        for (char& c : blob)
            c = char(next());
        // na is zero-padded to seven digits, e.g. row 42 gives 0000042.
        t.appendRow({QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')),
                     QString::fromUtf8(names[next() % 5]) + QStringLiteral(" da Silva ") + QString::number(i),
                     answers, double(next() % 1000) / 10.0, int(next() % 120), blob});
    }
    return t;
}

} // namespace

int main()
{
    const QByteArray key = QByteArrayLiteral("Kv7mpR2mQx9wLt4e");
    const MemTable table = roster(8000);
    const QByteArray image = memtable_image::write(table);
    const QByteArray coded = lh5::encode(image);
    const QByteArray blob = packTable(table, key);
    // The lh5 share is coded size over image size. For example, 1.00 MB coded to 0.25 MB prints
    // 25.0 %.
    std::printf("table: %d rows, image %.2f MB, lh5 %.2f MB (%.1f %%), packed blob %.2f MB\n",
                table.rowCount(), image.size() / 1048576.0, coded.size() / 1048576.0,
                100.0 * coded.size() / image.size(), blob.size() / 1048576.0);

    const int runs = 9;
    // Results are discarded; only the time of each call is measured.
    measure("table image write", runs, [&] { memtable_image::write(table); });
    measure("table image read", runs, [&] { (void)memtable_image::read(image); });
    measure("lh5 encode", runs, [&] { lh5::encode(image); });
    // decode is given the uncompressed image size.
    measure("lh5 decode", runs, [&] { (void)lh5::decode(coded, image.size()); });
    measure("pack table (all stages)", runs, [&] { packTable(table, key); });
    measure("unpack table (all stages)", runs, [&] {
        // Aborting keeps a failed unpack from being timed as if it had worked.
        if (!unpackTable(blob, key))
            std::abort();
    });
    return 0;
}
