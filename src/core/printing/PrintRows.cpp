#include "core/printing/PrintRows.h"

#include <cmath>

namespace corvela::printing {

MemTable questionRows(int count, int firstNumber, int blockSize)
{
    MemTable rows({{QStringLiteral("clock"), FieldType::Text, 3},
                   {QStringLiteral("label"), FieldType::Text, 5},
                   {QStringLiteral("grupo"), FieldType::Text, 2}});
    rows.reserveRows(qMax(0, count));
    const int block = qMax(1, blockSize);
    for (int i = 1; i <= count; ++i) {
        const int blockIndex = (i - 1) / block;
        // The group field holds two characters: the number of the last question of the block
        // before, kept to what fits.
        const QString group =
            blockIndex == 0 ? QStringLiteral("A") : QString::number(blockIndex * block).left(2);
        rows.appendRow({QString::number(i), QString::number(firstNumber + i - 1), group});
    }
    return rows;
}

int blockSize(const QString& paper)
{
    return paper == u"A5" ? 5 : 10;
}

int firstQuestion(const QList<int>& questionCounts, int index, bool sequential)
{
    if (!sequential)
        return 1;
    int first = 1;
    for (int i = 0; i < index && i < questionCounts.size(); ++i)
        first += questionCounts.at(i);
    return first;
}

QString numberingCaption(int first, int count)
{
    return QString::number(first) + QStringLiteral("..") + QString::number(first + count - 1);
}

QList<int> twoUpOrder(int rowCount)
{
    // Halves go to the even neighbour, as everywhere in the system.
    const int half = int(std::nearbyint((rowCount + 1) / 2.0));
    QList<int> order;
    order.reserve(rowCount);
    int k = 0;
    for (int done = 0; done < rowCount; ++done) {
        order.append(k);
        k = done + 1 == half ? 1 : k + 2;
    }
    return order;
}

} // namespace corvela::printing
