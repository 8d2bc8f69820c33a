/*
 * Reads and writes the report store and the template table on the main connection. ensureTable
 * adds any missing columns to the report store. saveTemplate and savePadrao replace a row inside a
 * transaction, each time with a fresh version stamp. listForms and formInfo query the store.
 * pegaRelaWeb fetches a report layout through a file cache named by the row's stamp and remembers
 * the last layout it opened, so repeating a name costs no query.
 */
#include "core/templates/TemplateStore.h"

#include "core/codecs/PackedBlob.h"
#include "core/codecs/TimeStamp.h"
#include "core/common/PlainFileName.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/TableColumns.h"
#include "core/notify/Notifier.h"
#include "core/templates/TemplatePackage.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>

namespace corvela::templates {

namespace {

const QString kStore = QStringLiteral("relatoriosON");
// The same text is shown as the waiting notice and as the done notice.
const QString kDownloading = QStringLiteral("download relatorio... Espere!");

// Columns that stores made by older versions lack, with their types.
const std::pair<const char*, const char*> kAddedColumns[] = {
    {"cod", "varchar(10)"}, {"caso", "varchar(10)"}, {"ref", "varchar(30)"}, {"mx", "int"},
    {"b", "varchar(1)"},    {"t", "varchar(1)"},     {"pp", "varchar(2)"},   {"relatorio", "text"},
};

// An absent text is stored empty, not null: the form filters compare with "<>", which a null fails.
QString stored(const QString& text)
{
    // Only a null text is replaced. An empty but non-null text passes through as it is.
    return text.isNull() ? QStringLiteral("") : text;
}

// Version stamps name cache files, so no two saves of this program may share one, whichever store
// made them.
QString freshStamp()
{
    // Both are static, so a single generator serves every TemplateStore and every thread. The lock
    // makes each next() call run alone.
    static QMutex mutex;
    static stamp::DistinctGenerator generator;
    const QMutexLocker lock(&mutex);
    return generator.next();
}

} // namespace

TemplateStore::TemplateStore(const InstallationContext& installation)
    : m_module(installation.module()), m_notifier(installation.notifier()),
      m_cacheFolder(installation.rootFolder()), m_key(installation.reportKey())
{
}

Status TemplateStore::ensureTable()
{
    // An empty column list is taken to mean the table does not exist. This method does not create
    // it.
    auto columns = data::tableColumns(m_module, data::Role::Main, kStore);
    if (!columns)
        return Status::failure(columns.error());
    if (columns.value().isEmpty())
        return Status::failure(QStringLiteral("tabela de relatórios não existe: ") + kStore);
    QSet<QString> present;
    for (const data::TableColumn& column : columns.value())
        present.insert(column.name);
    // Columns are added one at a time. If one fails, the ones added before it stay.
    for (const auto& [name, type] : kAddedColumns) {
        if (present.contains(QLatin1String(name)))
            continue;
        // The name and type come from the constant table above, which is why they can be joined
        // into the SQL text.
        auto added = m_module.exec(data::Role::Main, QStringLiteral("alter table ") + kStore +
                                                         QStringLiteral(" add ") + QLatin1String(name) +
                                                         u' ' + QLatin1String(type));
        if (!added)
            return Status::failure(added.error());
    }
    return Status::success();
}

Status TemplateStore::replaceRow(const QString& deleteSql, const QVariantList& keys, const QString& insertSql,
                                 const QVariantList& values)
{
    // The connection is fetched without opening it. The commit is reached only when both the
    // delete and the insert succeed.
    data::DataTransaction transaction(QSqlDatabase::database(data::connectionName(data::Role::Main), false));
    if (!transaction.started())
        return Status::failure(QStringLiteral("não inicia transação"));
    auto removed = m_module.exec(data::Role::Main, deleteSql, keys);
    if (!removed)
        return Status::failure(removed.error());
    auto inserted = m_module.exec(data::Role::Main, insertSql, values);
    if (!inserted)
        return Status::failure(inserted.error());
    if (!transaction.commit())
        return Status::failure(QStringLiteral("não grava ") + kStore);
    return Status::success();
}

Result<QString> TemplateStore::saveTemplate(const TemplateRow& row)
{
    const QString nfa = freshStamp();
    Status saved = replaceRow(
        QStringLiteral("delete from ") + kStore + QStringLiteral(" where cod=? and caso=? and nome=?"),
        {stored(row.cod), stored(row.caso), stored(row.nome)},
        QStringLiteral("insert into ") + kStore +
            QStringLiteral(
                " (cod,caso,nome,tp,ref,mx,b,t,pp,relatorio,nfa,massa) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
        {stored(row.cod), stored(row.caso), stored(row.nome), stored(row.tp), stored(row.ref), row.mx,
         stored(row.b), stored(row.t), stored(row.pp), stored(row.relatorio), nfa, row.massa});
    if (!saved)
        return Result<QString>::failure(saved.error());
    return nfa;
}

Result<QList<FormListing>> TemplateStore::listForms(const QString& clientCode, int questionCount, bool blank,
                                                    bool round)
{
    using R = Result<QList<FormListing>>;
    // Only fixed filter texts are chosen by the flags; the client code and the question count are
    // bound. Example: blank and not round gives "(b='B') and (t<>'R')". A row with a null `b` or
    // `t` matches neither choice.
    const QString sql = QStringLiteral("select cod,caso,nome,ref,mx from ") + kStore +
                        QStringLiteral(" where (cod='geral' or cod=?) and (mx>=?) and ") +
                        (blank ? QStringLiteral("(b='B')") : QStringLiteral("(b<>'B')")) +
                        (round ? QStringLiteral(" and (t='R')") : QStringLiteral(" and (t<>'R')")) +
                        QStringLiteral(" order by nome");
    auto query = m_module.exec(data::Role::Main, sql, {clientCode, questionCount});
    if (!query)
        return R::failure(query.error());
    QList<FormListing> forms;
    while (query.value().next()) {
        const QSqlQuery& q = query.value();
        // Positions follow the select list: cod, caso, nome, ref, mx.
        forms.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toInt()});
    }
    return forms;
}

Result<std::optional<FormInfo>> TemplateStore::formInfo(const QString& name)
{
    using R = Result<std::optional<FormInfo>>;
    auto query = m_module.exec(data::Role::Main,
                               QStringLiteral("select cod,caso,nome,tp,mx,pp,ref from ") + kStore +
                                   QStringLiteral(" where nome=?"),
                               {name});
    if (!query)
        return R::failure(query.error());
    QSqlQuery& q = query.value();
    // No row gives an empty optional, not a failure. If the name matches more than one row, the
    // first is used.
    if (!q.next())
        return std::optional<FormInfo>();
    return std::optional<FormInfo>(FormInfo{q.value(0).toString(), q.value(1).toString(),
                                            q.value(2).toString(), q.value(3).toString(), q.value(4).toInt(),
                                            q.value(5).toString(), q.value(6).toString()});
}

Result<QByteArray> TemplateStore::pegaRelaWeb(const QString& owner, const QString& kind, const QString& name)
{
    using R = Result<QByteArray>;
    // m_lastName stays null until a layout has been opened, so the first call always reaches the
    // database.
    if (!m_lastName.isNull() && name == m_lastName)
        return m_lastLayout;
    // Shown before the query and replaced by the done notice once the layout is opened.
    m_notifier.aviso({Notice::Waiting, kDownloading, Notice::UntilReplaced});
    const QVariantList keys{owner, kind, name};
    auto version = m_module.exec(data::Role::Main,
                                 QStringLiteral("select nfa from ") + kStore +
                                     QStringLiteral(" where cod=? and caso=? and nome=?"),
                                 keys);
    if (!version)
        return R::failure(version.error());
    // A row without a version has no cache file of its own.
    const QString nfa = version.value().next() ? version.value().value(0).toString() : QString();
    // The stamp comes from a shared table and names the cache file; an odd one goes uncached.
    const QString cachePath = isPlainFileName(nfa) ? m_cacheFolder + nfa + QStringLiteral(".rrp") : QString();

    QByteArray package;
    // A cache hit skips reading `massa` from the database.
    if (!cachePath.isEmpty() && QFile::exists(cachePath)) {
        QFile cache(cachePath);
        if (!cache.open(QIODevice::ReadOnly))
            return R::failure(QStringLiteral("não lê ") + cachePath);
        package = cache.readAll();
    } else {
        auto rows = m_module.exec(data::Role::Main,
                                  QStringLiteral("select cod,caso,nome,relatorio,massa from ") + kStore +
                                      QStringLiteral(" where cod=? and caso=? and nome=?"),
                                  keys);
        if (!rows)
            return R::failure(rows.error());
        int count = 0;
        // Counts the matching rows, keeping the last one's package. Anything but exactly one row
        // is reported as not found.
        while (rows.value().next()) {
            package = rows.value().value(4).toByteArray();
            ++count;
        }
        if (count != 1) {
            const QString message = QStringLiteral("não localiza relatório ") + kind;
            m_notifier.aviso({Notice::Error, message, Notice::ShortRead});
            return R::failure(message);
        }
        // A cache that cannot be written only costs a download next time.
        if (!cachePath.isEmpty()) {
            QSaveFile cache(cachePath);
            // QSaveFile replaces the file only on commit, so a failed or short write leaves any
            // earlier file as it was.
            if (cache.open(QIODevice::WriteOnly) && cache.write(package) == package.size())
                cache.commit();
        }
    }
    // Cached and downloaded packages alike are opened with the report key.
    auto layout = packed::unpack(package, m_key, kPackageEntry, packed::BlobKind::Template);
    if (!layout)
        return R::failure(layout.error());
    // The remembered name and layout change only after a successful unpack.
    m_lastName = name;
    m_lastLayout = layout.value();
    m_notifier.aviso({Notice::Done, kDownloading, Notice::Flash});
    return layout;
}

Status TemplateStore::savePadrao(const QString& ref, const QByteArray& package)
{
    // Each save gets a new stamp, even when the same `ref` is saved again.
    return replaceRow(QStringLiteral("delete from padrao where ref=?"), {ref},
                      QStringLiteral("insert into padrao (ref,nfa,massa) values (?,?,?)"),
                      {ref, freshStamp(), package});
}

} // namespace corvela::templates
