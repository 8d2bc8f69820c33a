/*
 * Reads and changes the project catalogue table through the data module and tells the operator
 * what happens through the notifier. filtra and procura keep the query they ran in m_current.
 * refresh, markAll and setMarkedActive reuse that query's where clause and bindings, so they act
 * on the rows last listed. novo and duplica insert a row and then set its reference name from the
 * id the insert gave, inside a transaction. abre checks a project and saves it in the client's
 * settings as the last one opened, which abreUltimo reads back. apaga moves the row to the
 * deleted-projects table before it touches the project's folder and batch.
 */
#include "core/project/Catalogue.h"

#include "core/codecs/TimeStamp.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/SqlNames.h"
#include "core/data/TableArchive.h"
#include "core/notify/Notifier.h"
#include "core/project/CatalogueYears.h"
#include "core/project/ProjectNames.h"

#include <QDate>
#include <QDir>
#include <QSqlRecord>

#include <algorithm>

namespace corvela::project {

namespace {

QString catalogue()
{
    return QString::fromLatin1(CatalogueTable);
}

QString deletedTable()
{
    return QString::fromLatin1(DeletedProjectsTable);
}

int currentYear()
{
    return QDate::currentDate().year();
}

template <typename T> Result<T> failed(const QString& message)
{
    return Result<T>::failure(message);
}

} // namespace

// m_current starts as the query of an empty filter, so refresh and the marking calls work on that
// filter's rows until something is listed.
Catalogue::Catalogue(const InstallationContext& installation, QString clientFolder)
    : m_module(installation.module()), m_notifier(installation.notifier()),
      m_settings(installation.settings()), m_clientCode(installation.clientCode()),
      m_clientFolder(std::move(clientFolder)), m_current(filterQuery(CatalogueFilter{}))
{
}

// Shows the message as an error notice and returns it, so callers can pass it straight into a
// failure.
QString Catalogue::refuse(const QString& message, Notice::Span span)
{
    m_notifier.aviso({Notice::Error, message, span});
    return message;
}

Result<QString> Catalogue::reference(const QString& projr) const
{
    // Only the first 40 characters of a rejected name go into the message.
    if (!isValidReferenceName(projr))
        return failed<QString>(QStringLiteral("não localiza projeto ") + projr.left(40));
    return projr;
}

Result<QList<CatalogueRow>> Catalogue::run(const CatalogueQuery& query)
{
    // The where and order text come from the query, and its bindings must follow the order of the
    // '?' marks in where.
    auto answer = m_module.exec(data::Role::Data,
                                QStringLiteral("select ") + catalogueColumns() + QStringLiteral("  from ") +
                                    catalogue() + query.where + query.order,
                                query.bindings);
    if (!answer)
        return failed<QList<CatalogueRow>>(answer.error());
    return catalogueRows(answer.value());
}

Result<QList<CatalogueRow>> Catalogue::mostra(const CatalogueFilter& filter, const QString& openProjr)
{
    // Each notice here is shown until the next one replaces it.
    m_notifier.aviso({Notice::Waiting, QStringLiteral("espere carregar projetos"), Notice::UntilReplaced});
    auto rows = filtra(filter);
    if (!rows)
        return rows;
    m_notifier.aviso({Notice::Progress, QStringLiteral("carregando Grupos"), Notice::UntilReplaced});
    // A missing open project only raises a warning; the listed rows are still returned.
    const bool listed = std::any_of(rows.value().cbegin(), rows.value().cend(),
                                    [&](const CatalogueRow& row) { return row.projr == openProjr; });
    if (!listed)
        m_notifier.avisoModal(QStringLiteral("projeto não existe ou esta desativado"),
                              QStringLiteral("atenção"));
    return rows;
}

Result<QList<CatalogueRow>> Catalogue::filtra(const CatalogueFilter& filter)
{
    // The query is stored before it runs, so even a failed query becomes the one that later
    // refresh and marking calls repeat.
    m_current = filterQuery(filter);
    return run(m_current);
}

Result<QList<CatalogueRow>> Catalogue::procura(const QString& text, const CatalogueFilter& filter)
{
    m_current = searchQuery(text, filter);
    return run(m_current);
}

Result<QList<CatalogueRow>> Catalogue::refresh()
{
    return run(m_current);
}

Result<QStringList> Catalogue::grupos()
{
    // Groups that are blank after trimming are left out; the database gives each remaining group
    // once, in sorted order.
    auto answer =
        m_module.exec(data::Role::Data, QStringLiteral("select distinct grupo from ") + catalogue() +
                                            QStringLiteral(" where trim(grupo)<>'' order by grupo"));
    if (!answer)
        return failed<QStringList>(answer.error());
    QStringList groups;
    while (answer.value().next())
        groups << answer.value().value(0).toString();
    return groups;
}

Result<std::optional<CatalogueRow>> Catalogue::find(const QString& projr)
{
    using Answer = Result<std::optional<CatalogueRow>>;
    // The reference is bound, not pasted into the statement. If several rows share it, only the
    // first is returned.
    auto rows = run({QStringLiteral(" where projr=?"), {projr}, {}});
    if (!rows)
        return Answer::failure(rows.error());
    if (rows.value().isEmpty())
        return std::optional<CatalogueRow>();
    return std::optional<CatalogueRow>(rows.value().first());
}

Result<std::optional<CatalogueRow>> Catalogue::findName(const QString& name)
{
    using Answer = Result<std::optional<CatalogueRow>>;
    // The name is trimmed and compared without case, and when several projects match, the lowest
    // id wins.
    auto rows = run(
        {QStringLiteral(" where lower(proj)=lower(?)"), {name.trimmed()}, QStringLiteral(" order by id")});
    if (!rows)
        return Answer::failure(rows.error());
    if (rows.value().isEmpty())
        return std::optional<CatalogueRow>();
    return std::optional<CatalogueRow>(rows.value().first());
}

Status Catalogue::toggleMark(int id)
{
    // Any value other than 'x', including the '.' that unmarkAll writes, becomes 'x'.
    auto answer = m_module.exec(data::Role::Data,
                                QStringLiteral("update ") + catalogue() +
                                    QStringLiteral(" set a=case when a='x' then '' else 'x' end where id=?"),
                                {id});
    return answer ? Status::success() : Status::failure(answer.error());
}

Status Catalogue::toggleActive(int id)
{
    // Any value other than 'A', including the 't' a duplicate starts with, becomes 'A'.
    auto answer =
        m_module.exec(data::Role::Data,
                      QStringLiteral("update ") + catalogue() +
                          QStringLiteral(" set atv=case when atv='A' then '-' else 'A' end where id=?"),
                      {id});
    return answer ? Status::success() : Status::failure(answer.error());
}

Status Catalogue::setMarkedActive(bool active)
{
    // The new value is the first binding because its '?' comes before the marks of the stored
    // where clause.
    const QVariantList bindings =
        QVariantList{active ? QStringLiteral("A") : QStringLiteral("-")} + m_current.bindings;
    auto answer = m_module.exec(data::Role::Data,
                                QStringLiteral("update ") + catalogue() + QStringLiteral(" set atv=?") +
                                    m_current.where + QStringLiteral(" and a='x'"),
                                bindings);
    return answer ? Status::success() : Status::failure(answer.error());
}

Status Catalogue::markAll()
{
    // Only the rows matched by the last listing are marked.
    auto answer = m_module.exec(data::Role::Data,
                                QStringLiteral("update ") + catalogue() + QStringLiteral(" set a='x'") +
                                    m_current.where,
                                m_current.bindings);
    return answer ? Status::success() : Status::failure(answer.error());
}

Status Catalogue::unmarkAll()
{
    // The whole catalogue is unmarked, not just the rows listed, and '.' is written rather than
    // the empty value toggleMark leaves.
    auto answer = m_module.exec(data::Role::Data,
                                QStringLiteral("update ") + catalogue() + QStringLiteral(" set a='.'"));
    return answer ? Status::success() : Status::failure(answer.error());
}

Result<bool> Catalogue::colocaData(int id)
{
    // A "no" returns false with no error; true means the year was written.
    if (!m_notifier.pergunta(QStringLiteral("colocar data?")))
        return false;
    auto answer =
        m_module.exec(data::Role::Data,
                      QStringLiteral("select nfa from ") + catalogue() + QStringLiteral(" where id=?"), {id});
    if (!answer)
        return failed<bool>(answer.error());
    if (!answer.value().next())
        return failed<bool>(QStringLiteral("não localiza projeto id:") + QString::number(id));
    const QString year = yearOfSave(answer.value().value(0).toString(), currentYear());
    auto written = m_module.exec(
        data::Role::Data, QStringLiteral("update ") + catalogue() + QStringLiteral(" set ano=? where id=?"),
        {year, id});
    if (!written)
        return failed<bool>(written.error());
    return true;
}

Result<int> Catalogue::fillYears(const std::function<void(int)>& progress)
{
    // Each project without a year is updated one at a time, and progress gets the running count. A
    // failure stops the run, and the rows already written stay written.
    auto answer = m_module.exec(data::Role::Data, QStringLiteral("select id,nfa from ") + catalogue() +
                                                      QStringLiteral(" where ano is null or trim(ano)=''"));
    if (!answer)
        return failed<int>(answer.error());
    int filled = 0;
    while (answer.value().next()) {
        const QString year = yearOfSave(answer.value().value(1).toString(), currentYear());
        auto written =
            m_module.exec(data::Role::Data,
                          QStringLiteral("update ") + catalogue() + QStringLiteral(" set ano=? where id=?"),
                          {year, answer.value().value(0)});
        if (!written)
            return failed<int>(written.error());
        ++filled;
        if (progress)
            progress(filled);
    }
    return filled;
}

Result<int> Catalogue::countCards()
{
    // Every project with a valid reference and an existing batch table gets that table's row count
    // in qta. Others are skipped and not counted, so the result is the number of projects updated.
    auto answer = m_module.exec(data::Role::Data, QStringLiteral("select id,projr from ") + catalogue());
    if (!answer)
        return failed<int>(answer.error());
    int counted = 0;
    while (answer.value().next()) {
        const QString projr = answer.value().value(1).toString();
        if (!isValidReferenceName(projr))
            continue;
        const QString batch = projectTable(projr, QStringLiteral("lote"));
        auto exists = m_module.tableExists(data::Role::Data, batch);
        if (!exists)
            return failed<int>(exists.error());
        if (!exists.value())
            continue;
        auto cards = m_module.exec(data::Role::Data, QStringLiteral("select count(*) from ") + batch);
        // A count query that returns no row is a failure that names the batch.
        if (!cards || !cards.value().next())
            return failed<int>(cards ? QStringLiteral("não conta ") + batch : cards.error());
        auto written =
            m_module.exec(data::Role::Data,
                          QStringLiteral("update ") + catalogue() + QStringLiteral(" set qta=? where id=?"),
                          {cards.value().value(0).toInt(), answer.value().value(0)});
        if (!written)
            return failed<int>(written.error());
        ++counted;
    }
    return counted;
}

Result<CatalogueRow> Catalogue::novo(const ProjectForm& form)
{
    // Commit is tried only when insere succeeds; when it fails, the row that insere read back is
    // discarded.
    data::DataTransaction transaction;
    if (!transaction.started())
        return Result<CatalogueRow>::failure(
            refuse(QStringLiteral("não inicia transação"), Notice::ShortRead));
    auto row = insere(form);
    if (row && !transaction.commit())
        return Result<CatalogueRow>::failure(
            refuse(QStringLiteral("não gravou ") + row.value().projr, Notice::ShortRead));
    return row;
}

Result<CatalogueRow> Catalogue::insere(const ProjectForm& form)
{
    using Answer = Result<CatalogueRow>;
    if (!m_module.verificaConexao(QStringLiteral("Dados")))
        return Answer::failure(QStringLiteral("sem conexão dados"));
    auto fields = checkProjectForm(form, FormMode::New);
    if (!fields)
        return Answer::failure(refuse(fields.error(), Notice::ShortRead));
    const ProjectFields& f = fields.value();
    // Project names must be unique without regard to case, which findName checks.
    auto same = findName(f.proj);
    if (!same)
        return Answer::failure(refuse(same.error(), Notice::ShortRead));
    if (same.value())
        return Answer::failure(
            refuse(QStringLiteral("já existe o projeto ") + same.value()->proj, Notice::ShortRead));

    // The reference name ends in the id, which only the insert gives.
    auto inserted =
        m_module.exec(data::Role::Data,
                      QStringLiteral("insert into ") + catalogue() +
                          QStringLiteral(" (atv,cod,proj,projr,descr,cadastro,grupo,fls,pontos,nfa,"
                                         "conf,obs,ano,r) values ('A',?,?,'',?,?,?,?,0,?,?,?,?,?)"),
                      {m_clientCode, f.proj, f.descr, f.cadastro, f.grupo, QString::number(f.fls),
                       m_module.pegadataweb(), f.conf, f.obs, f.ano, f.r});
    if (!inserted)
        return Answer::failure(refuse(inserted.error(), Notice::ShortRead));
    // The row was inserted with an empty projr, and the reference name is then made from the name
    // and this new id.
    const int id = inserted.value().lastInsertId().toInt();
    const QString projr = referenceName(f.proj, id);
    auto named = m_module.exec(
        data::Role::Data, QStringLiteral("update ") + catalogue() + QStringLiteral(" set projr=? where id=?"),
        {projr, id});
    if (!named)
        return Answer::failure(refuse(named.error(), Notice::ShortRead));

    // The row is read back, so the caller gets it as stored, with its id and stamps.
    auto row = find(projr);
    if (!row || !row.value())
        return Answer::failure(row ? QStringLiteral("não localiza projeto ") + projr : row.error());
    return *row.value();
}

Result<QString> Catalogue::edita(const QString& projr, const ProjectForm& form)
{
    // An empty reference means no project is open, and the operator is told to use Novo.
    if (projr.isEmpty())
        return failed<QString>(
            refuse(QStringLiteral("Não existe projeto associado. Use Novo"), Notice::ShortRead));
    if (!m_module.verificaConexao(QStringLiteral("Dados")))
        return failed<QString>(QStringLiteral("sem conexão dados"));
    auto fields = checkProjectForm(form, FormMode::Edit);
    if (!fields)
        return failed<QString>(refuse(fields.error(), Notice::ShortRead));
    const ProjectFields& f = fields.value();

    auto row = find(projr);
    if (!row)
        return failed<QString>(row.error());
    if (!row.value())
        return failed<QString>(refuse(QStringLiteral("não localiza projeto ") + projr, Notice::ShortRead));
    // An edit changes only the listed columns, never proj or projr, and it stamps nfa again.
    auto written =
        m_module.exec(data::Role::Data,
                      QStringLiteral("update ") + catalogue() +
                          QStringLiteral(" set descr=?,cadastro=?,grupo=?,fls=?,nfa=?,obs=?,conf=?,"
                                         "ano=?,r=? where projr=?"),
                      {f.descr, f.cadastro, f.grupo, QString::number(f.fls), m_module.pegadataweb(), f.obs,
                       f.conf, f.ano, f.r, projr});
    if (!written)
        return failed<QString>(refuse(written.error(), Notice::ShortRead));
    // Every successful edit warns that the test must be corrected again.
    m_notifier.avisoModal(QStringLiteral("Corrigir prova novamente após alteração."),
                          QStringLiteral("ATENÇÃO"));
    return QStringLiteral("cad_") + f.cadastro;
}

Result<ProjectContext> Catalogue::abre(const QString& projr)
{
    using Answer = Result<ProjectContext>;
    if (!m_module.verificaConexao(QStringLiteral("Dados")))
        return Answer::failure(QStringLiteral("sem conexão dados"));
    auto found = find(projr);
    if (!found)
        return Answer::failure(found.error());
    const std::optional<CatalogueRow>& row = found.value();
    // A missing row and a row with an empty name are both refused with the same prompt to create a
    // project.
    if (!row || row->proj.isEmpty())
        return Answer::failure(refuse(QStringLiteral("criar projeto..."), Notice::ShortRead));
    if (!row->active())
        return Answer::failure(refuse(QStringLiteral("projeto não esta ativo"), Notice::Glance));
    if (!reference(row->projr))
        return Answer::failure(
            refuse(QStringLiteral("não localiza projeto ") + row->proj, Notice::ShortRead));
    // An empty roster name stands for the default roster.
    const QString roster = row->cadastro.isEmpty() ? QStringLiteral("cadastro") : row->cadastro;
    if (!isValidRosterName(roster))
        return Answer::failure(
            refuse(QStringLiteral("Nome cadastro não válido,tem erro!"), Notice::ShortRead));

    ProjectContext context;
    context.proj = row->proj;
    context.projr = row->projr;
    context.description = row->descr;
    context.year = row->ano;
    context.rosterTable = QStringLiteral("cad_") + roster;
    context.sectorisation = sectorisationText(row->r);
    // The project has an essay when conf starts with 'R', and booklets when fok is "S".
    context.essay = row->conf.startsWith(u'R');
    context.booklets = row->fok == u"S";
    context.sheets = row->fls;
    context.points = row->pontos;
    context.folder = projectFolder(row->projr);
    // Stamps sort in time order, so text order tells which came last.
    context.correctedSincePublication = row->nfac > row->nfau;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(context.folder))
        return Answer::failure(QStringLiteral("não cria pasta ") + context.folder);

    // The project is saved as the last one opened only after every check has passed, so a refused
    // open leaves the previous one in the settings.
    const QString section = Settings::client(m_clientCode);
    m_settings.setText(section, QStringLiteral("Ultimoaberto"), context.proj);
    m_settings.setText(section, QStringLiteral("UltimoabertoR"), context.projr);
    return context;
}

Result<ProjectContext> Catalogue::abreUltimo()
{
    const QString section = Settings::client(m_clientCode);
    const QString name = m_settings.text(section, QStringLiteral("Ultimoaberto"));
    const QString projr = m_settings.text(section, QStringLiteral("UltimoabertoR"));
    // A query error returns before the settings are touched; only a missing project clears them.
    auto found = find(projr);
    if (!found)
        return Result<ProjectContext>::failure(found.error());
    // Both keys are cleared, so the next start does not try the same project again.
    if (projr.isEmpty() || !found.value()) {
        m_settings.setText(section, QStringLiteral("Ultimoaberto"), {});
        m_settings.setText(section, QStringLiteral("UltimoabertoR"), {});
        return Result<ProjectContext>::failure(
            refuse(QStringLiteral("projeto não existe ") + name, Notice::Glance));
    }
    // Going through abre means an inactive project is refused there, while its keys stay saved.
    return abre(projr);
}

Result<Catalogue::Closing> Catalogue::fecha(const QString& openProjr, const QString& openName)
{
    // Close when the open project exists and is active. KeepOpen when it is missing or inactive
    // and the operator wants to activate another. NoProject otherwise.
    Closing closing = Closing::Close;
    if (openProjr.isEmpty()) {
        closing = Closing::NoProject;
    } else {
        auto row = find(openProjr);
        if (!row)
            return Result<Closing>::failure(row.error());
        if (!row.value() || !row.value()->active()) {
            if (m_notifier.pergunta(QStringLiteral("projeto ") + openName +
                                    QStringLiteral(" desativado, ativar algum outro?")))
                return Closing::KeepOpen;
            closing = Closing::NoProject;
        }
    }
    if (closing == Closing::NoProject)
        m_notifier.avisoModal(QStringLiteral("ative algum projeto"), QStringLiteral("atenção"));
    return closing;
}

Result<std::optional<CatalogueRow>> Catalogue::duplica(const CatalogueRow& current)
{
    using Answer = Result<std::optional<CatalogueRow>>;
    if (current.proj.isEmpty())
        return Answer::failure(refuse(QStringLiteral("não existe projeto para duplicar"), Notice::Read));
    // A "no" gives an empty optional, not a failure.
    if (!m_notifier.pergunta(QStringLiteral("Deseja duplicar o projeto ") + current.proj))
        return std::optional<CatalogueRow>();

    auto source = m_module.exec(
        data::Role::Data, QStringLiteral("select * from ") + catalogue() + QStringLiteral(" where projr=?"),
        {current.projr});
    if (!source)
        return Answer::failure(refuse(source.error(), Notice::ShortRead));
    if (!source.value().next()) {
        const QString message = QStringLiteral("não localizou ") + current.projr;
        m_notifier.avisoModal(message, QStringLiteral("problema"));
        return Answer::failure(message);
    }
    // The stored name is checked again, because it becomes the copy's name and its temporary
    // reference.
    const QSqlRecord record = source.value().record();
    const QString proj = record.value(QStringLiteral("proj")).toString();
    if (!isValidProjectName(proj))
        return Answer::failure(
            refuse(QStringLiteral("Nome projeto não válido,tem erro!"), Notice::ShortRead));

    // The whole row, blobs included, but for its id; it stays "t" until its reference name is set.
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < record.count(); ++i) {
        const QString column = record.fieldName(i);
        if (column.compare(u"id", Qt::CaseInsensitive) == 0)
            continue;
        // Column names become part of the statement text, so each one passes the name check, and
        // one bad name stops the copy.
        auto checked = data::tableName(column);
        if (!checked)
            return Answer::failure(checked.error());
        columns << checked.value();
        marks << QStringLiteral("?");
        if (column.compare(u"atv", Qt::CaseInsensitive) == 0)
            values << QStringLiteral("t");
        else if (column.compare(u"projr", Qt::CaseInsensitive) == 0)
            values << proj;
        else
            values << record.value(i);
    }

    // The insert and the renaming run in one transaction, so a copy that ends up without its
    // reference name is never committed.
    data::DataTransaction transaction;
    if (!transaction.started())
        return Answer::failure(refuse(QStringLiteral("não inicia transação"), Notice::ShortRead));
    auto inserted = m_module.exec(data::Role::Data,
                                  QStringLiteral("insert into ") + catalogue() + u'(' + columns.join(u',') +
                                      QStringLiteral(") values (") + marks.join(u',') + u')',
                                  values);
    if (!inserted)
        return Answer::failure(refuse(inserted.error(), Notice::ShortRead));
    const int id = inserted.value().lastInsertId().toInt();
    const QString projr = referenceName(proj, id);
    // Matching atv='t' ensures the renaming hits only the row just inserted, and only while it is
    // still marked as unfinished.
    auto named = m_module.exec(data::Role::Data,
                               QStringLiteral("update ") + catalogue() +
                                   QStringLiteral(" set projr=?,atv='A' where id=? and atv='t'"),
                               {projr, id});
    if (!named)
        return Answer::failure(refuse(named.error(), Notice::ShortRead));
    // Commit happens only when exactly one row was renamed.
    if (named.value().numRowsAffected() != 1 || !transaction.commit())
        return Answer::failure(refuse(QStringLiteral("não gravou ") + projr, Notice::ShortRead));

    auto copy = find(projr);
    if (!copy || !copy.value())
        return Answer::failure(copy ? QStringLiteral("não localiza projeto ") + projr : copy.error());
    m_notifier.avisoModal(QStringLiteral("Projeto duplicado ") + proj + QStringLiteral(" ->") + projr,
                          QStringLiteral("aviso"));
    m_notifier.aviso({Notice::Done, QStringLiteral("novo projeto duplicado possui id=") + QString::number(id),
                      Notice::LongRead});
    return copy.value();
}

Status Catalogue::ensureDeletedTable()
{
    auto exists = m_module.tableExists(data::Role::Data, deletedTable());
    if (!exists)
        return Status::failure(exists.error());
    if (exists.value())
        return Status::success();
    // Selecting with a condition that is never true makes an empty table with the catalogue's
    // columns.
    auto created = m_module.exec(data::Role::Data, QStringLiteral("create table ") + deletedTable() +
                                                       QStringLiteral(" select * from ") + catalogue() +
                                                       QStringLiteral(" where 1<>1"));
    return created ? Status::success() : Status::failure(created.error());
}

Result<int> Catalogue::moveToDeleted(int id, const QString& projr)
{
    data::DataTransaction transaction;
    if (!transaction.started())
        return failed<int>(QStringLiteral("não inicia transação"));
    // Copying with select * works because the deleted table was made from the catalogue's own
    // columns.
    auto copied =
        m_module.exec(data::Role::Data,
                      QStringLiteral("insert into ") + deletedTable() + QStringLiteral(" select * from ") +
                          catalogue() + QStringLiteral(" where id=? and projr=?"),
                      {id, projr});
    if (!copied)
        return failed<int>(copied.error());
    auto removed = m_module.exec(data::Role::Data,
                                 QStringLiteral("delete from ") + catalogue() +
                                     QStringLiteral(" where id=? and projr=?"),
                                 {id, projr});
    if (!removed)
        return failed<int>(removed.error());
    // Both id and projr must match, so a stale row gives 0 here, and apaga refuses it.
    const int moved = removed.value().numRowsAffected();
    if (!transaction.commit())
        return failed<int>(QStringLiteral("não apagou id:") + QString::number(id));
    return moved;
}

QString Catalogue::projectFolder(const QString& projr) const
{
    return m_clientFolder + projr + u'/';
}

QString Catalogue::deletedFolder(const QString& projr) const
{
    // The time stamp gives each deletion of the same project its own folder name.
    return m_clientFolder + projr + QStringLiteral("_APAGADO ") + stamp::shortStamp() + u'/';
}

bool Catalogue::backupBatch(const QString& projr, const QString& folder)
{
    const QString batch = projectTable(projr, QStringLiteral("lote"));
    // A project that never read a card has no batch to keep.
    if (!m_module.verificaDB(batch))
        return true;
    const Status saved = data::saveQueryToFile(m_module, QStringLiteral("select * from ") + batch,
                                               folder + batch + QStringLiteral(".BACKUP"));
    if (!saved)
        m_notifier.aviso({Notice::Error, saved.error(), Notice::ShortRead});
    // false only when a backup was tried and could not be written.
    return bool(saved);
}

Result<bool> Catalogue::apaga(const CatalogueRow& current)
{
    // Either "no" ends the deletion with false and changes nothing.
    if (!m_notifier.pergunta(QStringLiteral("apagar projeto ") + current.proj + QStringLiteral(" id:") +
                             QString::number(current.id) + QStringLiteral(" ?")) ||
        !m_notifier.pergunta(QStringLiteral("confirma apagar ?")))
        return false;
    auto projr = reference(current.projr);
    if (!projr)
        return failed<bool>(refuse(projr.error(), Notice::ShortRead));

    // The row leaves the catalogue before anything else is touched: when the move fails, the
    // project, its folder and its batch are all as they were.
    const Status table = ensureDeletedTable();
    if (!table)
        return failed<bool>(refuse(table.error(), Notice::ShortRead));
    auto moved = moveToDeleted(current.id, current.projr);
    if (!moved)
        return failed<bool>(refuse(moved.error(), Notice::ShortRead));
    if (moved.value() != 1)
        return failed<bool>(refuse(QStringLiteral("não localizou ") + current.projr, Notice::ShortRead));

    // After the move, the folder is renamed to its deleted name. If there is no folder or the
    // rename fails, an empty folder of that name is made for the backup. Declining the backup
    // drops the batch, and a failed backup keeps it.
    const QString folder = deletedFolder(current.projr);
    QDir client(m_clientFolder);
    if (!client.exists(current.projr) || !client.rename(current.projr, QDir(folder).dirName()))
        QDir().mkpath(folder);
    // A batch whose requested copy could not be written stays in the database: nothing is lost.
    const bool keepBatch =
        m_notifier.pergunta(QStringLiteral("Deseja fazer backup ") + current.proj + QStringLiteral(" ?")) &&
        !backupBatch(current.projr, folder);
    // A project that never read a card has no batch table; that is no failure of the deletion.
    if (!keepBatch)
        (void)m_module.exec(data::Role::Data, QStringLiteral("drop table if exists ") +
                                                  projectTable(current.projr, QStringLiteral("lote")));
    m_notifier.mTempo(current.projr + QStringLiteral(" apagado"), QStringLiteral("aviso"), Notice::Glance);
    return true;
}

Result<QString> Catalogue::backup()
{
    m_notifier.aviso({Notice::Waiting, QStringLiteral("fazendo backup..."), Notice::UntilReplaced});
    // The backup file's name carries a time stamp, so earlier backups in the client folder are not
    // overwritten.
    const QString path =
        m_clientFolder + QStringLiteral("Projetos") + stamp::shortStamp() + QStringLiteral(".bck");
    const Status saved =
        data::saveQueryToFile(m_module, QStringLiteral("select * from ") + catalogue(), path);
    if (!saved)
        return failed<QString>(refuse(saved.error(), Notice::ShortRead));
    m_notifier.aviso({Notice::Note, QStringLiteral("backup:") + path, Notice::LongRead});
    return path;
}

} // namespace corvela::project
