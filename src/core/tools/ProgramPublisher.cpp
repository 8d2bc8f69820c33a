/*
 * Publishes a program file to the main database so installations can download it. The file is read
 * whole, a progress notice is posted and the Kelum registry connection is opened. Then, in one
 * transaction, the `upd` row "CorvelaGr" is created if absent and given the version, a long time
 * stamp and the bytes.
 */
#include "core/tools/ProgramPublisher.h"

#include "core/codecs/TimeStamp.h"
#include "core/data/DataModule.h"
#include "core/notify/Notifier.h"

#include <QFile>
#include <QSqlDatabase>

namespace corvela {

Status publishProgram(data::DataModule& module, const QString& version, const QString& programPath,
                      Notifier& notifier)
{
    QFile program(programPath);
    if (!program.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("não lê o programa ") + programPath);
    // The file is read before connecting, so an unreadable one fails without touching the
    // database.
    const QByteArray bytes = program.readAll();
    notifier.aviso({Notice::Progress, QStringLiteral("espere update"), Notice::UntilReplaced});
    if (!module.conectaKelum(true))
        return Status::failure(QStringLiteral("Não conecta registro Kelum"));

    // The row and its content go together: a half-published version must never be downloaded.
    QSqlDatabase db = QSqlDatabase::database(data::connectionName(data::Role::Main));
    if (!db.transaction())
        return Status::failure(QStringLiteral("update falhou"));
    const QString row = QStringLiteral("CorvelaGr");
    auto count =
        module.exec(data::Role::Main, QStringLiteral("select count(*) from upd where nome = ?"), {row});
    // False when the count query fails or yields no row, which skips every later step and rolls
    // back.
    bool ok = count && count.value().next();
    if (ok && count.value().value(0).toInt() == 0)
        ok = bool(module.exec(data::Role::Main, QStringLiteral("insert into upd (nome) values (?)"), {row}));
    if (ok)
        ok = bool(module.exec(data::Role::Main,
                              QStringLiteral("update upd set ver = ?, nfa = ?, massa = ? where nome = ?"),
                              {version, stamp::longStamp(), bytes, row}));
    if (!ok || !db.commit()) {
        db.rollback();
        return Status::failure(QStringLiteral("update falhou"));
    }
    notifier.aviso({Notice::Progress, QStringLiteral("update pronto"), Notice::LongRead});
    return Status::success();
}

} // namespace corvela
