/*
 * Adds placeholder guest students to a roster table in one batch. guestCount and guestQuestion
 * check and phrase the operator's count. addGuests numbers the guests consecutively from
 * nextStudentNumber and fills fixed unit, grade, class and course values. It then inserts all of
 * them inside a DataTransaction. Every failure before commit returns early, leaving the
 * transaction uncommitted.
 */
#include "core/roster/import/Guests.h"

#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/MultiRowInsert.h"
#include "core/data/SqlNames.h"
#include "core/roster/import/NextNumber.h"

#include <algorithm>

namespace corvela::roster {

namespace {

constexpr int kMaxGuests = 1000;

} // namespace

Result<int> guestCount(const QString& text)
{
    bool ok = false;
    // toInt fails on empty text, decimals or any text that is not a whole number, leaving ok
    // false.
    const int count = text.trimmed().toInt(&ok);
    if (!ok || count < 1)
        return Result<int>::failure(QStringLiteral("Escolha valor válido acima de 2"));
    if (count > kMaxGuests)
        return Result<int>::failure(QStringLiteral("Máximo 1000"));
    return count;
}

QString guestQuestion(int count)
{
    return QStringLiteral("Adicionar ") + QString::number(count) + u' ' +
           (count == 1 ? QStringLiteral("cadastro") : QStringLiteral("cadastros")) + QStringLiteral(" ?");
}

QString guestName(const QString& na)
{
    QString reversed = na;
    // The characters are reversed, e.g. "000123" gives "321000 Convidado".
    std::reverse(reversed.begin(), reversed.end());
    return reversed + QStringLiteral(" Convidado");
}

Result<int> addGuests(data::DataModule& module, const RosterTarget& target, int count)
{
    // The range is checked here independently of guestCount.
    if (count < 1 || count > kMaxGuests)
        return Result<int>::failure(QStringLiteral("Máximo 1000"));
    auto table = data::tableName(target.table);
    if (!table)
        return Result<int>::failure(table.error());
    data::DataTransaction transaction;
    if (!transaction.started())
        return Result<int>::failure(QStringLiteral("não inicia transação"));
    // The next number is read after the transaction has started.
    auto next = nextStudentNumber(module, target);
    if (!next)
        return Result<int>::failure(next.error());
    QString na = next.value();
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        // numberAfter returns empty once the numbers no longer fit digitCount, e.g. after "9999"
        // with four digits. The whole batch is then refused and nothing is inserted.
        if (na.isEmpty())
            return Result<int>::failure(QStringLiteral("erro tamanho field NA"));
        // The values follow the order of columns below; ngi is the client code followed by the
        // number.
        rows << QVariantList{na,
                             guestName(na),
                             target.clientCode + na,
                             QStringLiteral("9000"),
                             QStringLiteral("999"),
                             QStringLiteral("X"),
                             QStringLiteral("999X"),
                             QStringLiteral("convite")};
        na = numberAfter(na, target.digitCount);
    }
    const QStringList columns{QStringLiteral("na"),    QStringLiteral("nome"), QStringLiteral("ngi"),
                              QStringLiteral("fr"),    QStringLiteral("gr"),   QStringLiteral("sl"),
                              QStringLiteral("turma"), QStringLiteral("curso")};
    // All rows go to the table through one insertRows call.
    if (const Status inserted = data::insertRows(module, table.value(), columns, rows); !inserted)
        return Result<int>::failure(inserted.error());
    if (!transaction.commit())
        return Result<int>::failure(QStringLiteral("convidados não gravados"));
    return count;
}

} // namespace corvela::roster
