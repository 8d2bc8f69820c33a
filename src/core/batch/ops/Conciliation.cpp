/*
 * Brings batch cards in line with the roster after the operator confirms. The roster is read into
 * a map by student number and the batch cards into a list ordered by na. Each card is then updated
 * inside one DataTransaction, with either the roster's fr, gr and sl or its ngi, depending on
 * kind. Cards whose number is not in the roster get an ngi built from their own fr and na when
 * theirs is shorter than two characters.
 */
#include "core/batch/ops/Conciliation.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/SqlNames.h"
#include "core/notify/Notifier.h"

#include <QHash>

namespace corvela::batch {

namespace {

struct Student
{
    QString fr;
    QString gr;
    QString sl;
    QString ngi;
};

Result<QHash<QString, Student>> rosterByNumber(data::DataModule& module, const QString& rosterTable)
{
    // This is called only with a roster name that tableName has already checked.
    auto query = module.exec(data::Role::Data, QStringLiteral("select na,fr,gr,sl,ngi from ") + rosterTable);
    if (!query)
        return Result<QHash<QString, Student>>::failure(query.error());
    QHash<QString, Student> students;
    QSqlQuery& q = query.value();
    while (q.next()) {
        // A number entered twice in the roster answers with its first row.
        const QString na = q.value(0).toString();
        if (!students.contains(na))
            students.insert(na, {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                 q.value(4).toString()});
    }
    return students;
}

struct Card
{
    // The id is kept as read, to pick out the row in the update.
    QVariant id;
    QString na;
    QString fr;
    QString ngi;
};

Result<QList<Card>> cardsByNumber(data::DataModule& module, const QString& batchTable)
{
    auto query = module.exec(data::Role::Data, QStringLiteral("select id,na,fr,ngi from ") + batchTable +
                                                   QStringLiteral(" order by na"));
    if (!query)
        return Result<QList<Card>>::failure(query.error());
    QList<Card> cards;
    QSqlQuery& q = query.value();
    while (q.next())
        cards.append({q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return cards;
}

Status update(data::DataModule& module, const QString& sql, const QVariantList& bindings)
{
    auto query = module.exec(data::Role::Data, sql, bindings);
    return query ? Status::success() : Status::failure(query.error());
}

} // namespace

Status conciliaCadastro(const InstallationContext& installation, const QString& batchTable,
                        const QString& rosterTable, ConciliationKind kind)
{
    data::DataModule& module = installation.module();
    Notifier& notifier = installation.notifier();
    auto batch = data::tableName(batchTable);
    if (!batch)
        return Status::failure(batch.error());
    auto roster = data::tableName(rosterTable);
    if (!roster)
        return Status::failure(roster.error());

    const bool frGrSl = kind == ConciliationKind::FrGrSl;
    if (!notifier.pergunta(frGrSl ? QStringLiteral("Conciliar Fr,Gr,Sl com dados do cadastro?")
                                  : QStringLiteral("Conciliar ngi com dados do cadastro?"))) {
        // Declining is not an error: the operator is told, and success comes back with nothing
        // changed.
        notifier.aviso({Notice::Done, QStringLiteral("abandona conciliação"), Notice::ShortRead});
        return Status::success();
    }
    notifier.aviso({Notice::Waiting, QStringLiteral("Espere conciliação.."), Notice::UntilReplaced});

    auto students = rosterByNumber(module, roster.value());
    if (!students)
        return Status::failure(students.error());
    auto cards = cardsByNumber(module, batch.value());
    if (!cards)
        return Status::failure(cards.error());

    // The statements are built once and reused for every card; only the bindings change.
    const QString setRoster =
        QStringLiteral("update ") + batch.value() +
        (frGrSl ? QStringLiteral(" set fr=?,gr=?,sl=? where id=?") : QStringLiteral(" set ngi=? where id=?"));
    const QString setOwnNgi =
        QStringLiteral("update ") + batch.value() + QStringLiteral(" set ngi=? where id=?");

    data::DataTransaction transaction;
    for (const Card& card : cards.value()) {
        const auto student = students.value().constFind(card.na);
        Status written = Status::success();
        // A roster match takes the roster's values. Otherwise a card whose ngi is shorter than two
        // characters gets fr followed by na, so fr 0012 and na 345 give 0012345. Other unmatched
        // cards are left alone.
        if (student != students.value().cend())
            written = frGrSl ? update(module, setRoster, {student->fr, student->gr, student->sl, card.id})
                             : update(module, setRoster, {student->ngi, card.id});
        else if (card.ngi.size() < 2)
            written = update(module, setOwnNgi, {card.fr + card.na, card.id});
        // The first failed update returns at once, before the commit is reached.
        if (!written)
            return written;
    }
    // A failed commit is reported as a failure, and no done notice is shown.
    if (!transaction.commit())
        return Status::failure(QStringLiteral("conciliação não gravada"));
    notifier.aviso({Notice::Done, QStringLiteral("Conciliação OK..."), Notice::ShortRead});
    return Status::success();
}

} // namespace corvela::batch
