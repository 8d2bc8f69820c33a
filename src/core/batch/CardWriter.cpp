#include "core/batch/CardWriter.h"

#include "core/batch/CardMaps.h"
#include "core/data/DataTransaction.h"
#include "core/project/ProjectNames.h"

namespace corvela::batch {

namespace {

// Seconds a writer waits for another station saving the same student.
constexpr int kLockWaitSeconds = 20;

// Named locks are server-wide and their names are limited to 64 characters, so the name is a
// digest of the database, the table and the student.
const QString kLockName = QStringLiteral("sha1(concat_ws(char(31), database(), ?, ?))");

} // namespace

CardWriter::CardWriter(BatchLink link, BatchLayout layout, stamp::DistinctGenerator stamps)
    : m_link(std::move(link)), m_layout(std::move(layout)), m_stamps(std::move(stamps))
{
}

// Several stations save into one batch at once, and two of them may hold different sheets of the
// same student. The card is read, merged and written under a named lock on (table, na), taken
// before the transaction starts and released after it ends, so the second writer reads the card
// the first one committed. A row lock cannot do this for a card that does not exist yet, and
// without an index on na a locking read would hold the whole table.
Result<SavedCard> CardWriter::gravaCartao(const CardEntry& entry)
{
    auto table = batchTable(m_layout.reference);
    if (!table)
        return Result<SavedCard>::failure(table.error());
    if (!project::isValidProjectName(m_layout.projectName))
        return Result<SavedCard>::failure(QStringLiteral("Nome projeto não válido,tem erro!"));
    if (entry.sheet < 1 || entry.sheet > project::MaxSheets)
        return Result<SavedCard>::failure(QStringLiteral("folha inválida: ") + QString::number(entry.sheet));
    if (entry.booklet < u'0' || entry.booklet > u'5')
        return Result<SavedCard>::failure(QStringLiteral("caderno inválido: ") + QString(entry.booklet));

    auto locked = lock(table.value(), entry.na);
    if (!locked)
        return Result<SavedCard>::failure(locked.error());
    if (!locked.value())
        return Result<SavedCard>::failure(QStringLiteral("cartão ocupado por outra estação: ") + entry.na);
    Result<SavedCard> saved = merge(table.value(), entry);
    unlock(table.value(), entry.na);
    return saved;
}

Result<bool> CardWriter::lock(const QString& table, const QString& na)
{
    auto query = m_link.exec(QStringLiteral("select get_lock(") + kLockName + QStringLiteral(", ?)"),
                             {table, na, kLockWaitSeconds});
    if (!query)
        return Result<bool>::failure(query.error());
    return query.value().next() && query.value().value(0).toInt() == 1;
}

void CardWriter::unlock(const QString& table, const QString& na)
{
    // A lock that cannot be released goes with the connection; nothing else is left to do.
    (void)m_link.exec(QStringLiteral("select release_lock(") + kLockName + u')', {table, na});
}

Result<SavedCard> CardWriter::merge(const QString& table, const CardEntry& entry)
{
    using Answer = Result<SavedCard>;
    data::DataTransaction transaction(m_link.database());
    if (!transaction.started())
        return Answer::failure(QStringLiteral("sem transação: ") + table);

    // Older batches may hold several cards of one student; the first one made takes the sheet.
    auto found = m_link.exec(QStringLiteral("select id, nfi, ngi, tipo, cad from ") + table +
                                 QStringLiteral(" where na=? order by id limit 1"),
                             {entry.na});
    if (!found)
        return Answer::failure(found.error());

    SavedCard card;
    QString ngi = entry.ngi;
    QString tipo = emptySheetMap();
    QString cad = emptyBookletMap();
    QSqlQuery& row = found.value();
    if (row.next()) {
        card.id = row.value(0).toInt();
        card.nfi = row.value(1).toString();
        if (!entry.manual)
            ngi = row.value(2).toString();
        tipo = row.value(3).toString();
        cad = row.value(4).toString();
    } else {
        card.created = true;
        card.nfi = m_stamps.next();
        // A card the reading module makes takes its own stamp as ngi; manual entry keeps the roster's.
        if (!entry.manual)
            ngi = card.nfi;
    }
    tipo = markPosition(tipo, u'.', entry.sheet, project::sheetLetter(entry.sheet));
    cad = markPosition(cad, u'0', entry.sheet, entry.booklet);

    const QString column =
        entry.essay ? QStringLiteral("redacao") : project::sheetName(m_layout.projectName, entry.sheet);
    const QString massa = entry.essay ? entry.answers : answerString(entry.answers, entry.questionCount);
    // Empty, not null: the flags are compared as text by the readers of the card.
    const QString tc = entry.essay ? QStringLiteral("R") : QStringLiteral("");
    const QString x = entry.manual ? QStringLiteral("-") : QStringLiteral("");
    QVariantList values{entry.na, ngi, tipo, tc, cad, entry.gr, entry.sl, entry.fr, card.nfi, x, massa};

    QString sql;
    if (card.created) {
        sql = QStringLiteral("insert into ") + table +
              QStringLiteral(" (na,ngi,tipo,tc,cad,gr,sl,fr,nfi,x,") + column +
              QStringLiteral(") values (?,?,?,?,?,?,?,?,?,?,?)");
    } else {
        sql = QStringLiteral("update ") + table +
              QStringLiteral(" set na=?,ngi=?,tipo=?,tc=?,cad=?,gr=?,sl=?,fr=?,nfi=?,x=?,") + column +
              QStringLiteral("=? where id=?");
        values << card.id;
    }
    auto written = m_link.exec(sql, values);
    if (!written)
        return Answer::failure(written.error());
    if (card.created)
        card.id = written.value().lastInsertId().toInt();
    if (!transaction.commit())
        return Answer::failure(QStringLiteral("não gravou cartão ") + entry.na);
    return card;
}

} // namespace corvela::batch
