/*
 * Compares the key columns of a project's batch table with the key lengths its sheets require, and
 * adds or widens those columns. state() checks the reference and project names and reads the
 * table's columns once. It then matches each sheet's column by lower-cased name. verifica() turns
 * each state into a report line through line(), and realinhamento() alters the table from the same
 * states. Both act only after every check in state() has passed.
 */
#include "core/project/CatalogueBatchCheck.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/TableColumns.h"
#include "core/notify/Notifier.h"
#include "core/project/ProjectNames.h"

#include <QHash>

namespace corvela::project {

namespace {

// Names built into SQL must pass the reference rules first, and a rejected name is cut to 40
// characters in the message.
Result<QString> batchTable(const QString& reference)
{
    if (!isValidReferenceName(reference))
        return Result<QString>::failure(QStringLiteral("projeto inválido: ") + reference.left(40));
    return projectTable(reference, QStringLiteral("lote"));
}

} // namespace

CatalogueBatchCheck::CatalogueBatchCheck(const InstallationContext& installation)
    : m_module(installation.module()), m_notifier(installation.notifier())
{
}

Result<QList<BatchColumnState>> CatalogueBatchCheck::state(const QString& projectName,
                                                           const QString& reference,
                                                           const QList<BatchSheet>& sheets)
{
    using Answer = Result<QList<BatchColumnState>>;
    auto table = batchTable(reference);
    if (!table)
        return Answer::failure(table.error());
    if (!isValidProjectName(projectName))
        return Answer::failure(QStringLiteral("Nome projeto não válido,tem erro!"));
    auto columns = data::tableColumns(m_module, data::Role::Data, table.value());
    if (!columns)
        return Answer::failure(columns.error());
    QHash<QString, int> widths;
    for (const data::TableColumn& column : columns.value())
        widths.insert(column.name, column.text ? column.width : 0);
    // An empty column list is reported as the table not existing.
    if (widths.isEmpty())
        return Answer::failure(QStringLiteral("não existe ") + table.value());

    QList<BatchColumnState> states;
    for (const BatchSheet& sheet : sheets) {
        // A sheet fails when its index does not come back non-zero through sheetLetter and
        // sheetIndex, or when its key length is below 1. One bad sheet fails the whole list.
        if (sheetIndex(sheetLetter(sheet.index)) == 0 || sheet.keyLength < 1)
            return Answer::failure(QStringLiteral("folha inválida: ") + QString::number(sheet.index));
        BatchColumnState state;
        state.column = sheetName(projectName, sheet.index);
        state.keyLength = sheet.keyLength;
        // The lookup uses the lower-cased sheet column name, and an absent column gives -1. Both
        // line() and realinhamento() read -1 as missing.
        state.width = widths.value(state.column.toLower(), -1);
        states.append(state);
    }
    return states;
}

QString CatalogueBatchCheck::line(const BatchColumnState& state)
{
    if (state.width < 0)
        return QStringLiteral("não existe folha ") + state.column;
    return state.column + QStringLiteral("    atual:") + QString::number(state.width) +
           QStringLiteral("     exigido:=") + QString::number(state.keyLength) +
           (state.inLine() ? QStringLiteral("     ok") : QStringLiteral("     ATENÇÃO"));
}

Result<QStringList> CatalogueBatchCheck::verifica(const QString& projectName, const QString& reference,
                                                  const QList<BatchSheet>& sheets)
{
    // The notice is shown before any check, so it appears even when state() then fails.
    m_notifier.aviso({Notice::Error, QStringLiteral("atenção"), Notice::ShortRead});
    auto states = state(projectName, reference, sheets);
    if (!states)
        return Result<QStringList>::failure(states.error());
    QStringList lines;
    for (const BatchColumnState& s : states.value())
        lines << line(s);
    return lines;
}

Status CatalogueBatchCheck::realinhamento(const QString& projectName, const QString& reference,
                                          const QList<BatchSheet>& sheets)
{
    m_notifier.aviso({Notice::Waiting, QStringLiteral("espere.... realinhando..."), Notice::UntilReplaced});
    auto states = state(projectName, reference, sheets);
    if (!states)
        return Status::failure(states.error());
    const QString table = projectTable(reference, QStringLiteral("lote"));
    // state() appends exactly one entry per sheet in the same order, so index i pairs each state
    // with its sheet.
    for (int i = 0; i < sheets.size(); ++i) {
        const BatchColumnState& s = states.value().at(i);
        const QString width = QString::number(s.keyLength);
        // A missing column is added at the required width, together with its chk column (an int
        // defaulting to 0), in one statement.
        if (s.width < 0) {
            auto added =
                m_module.exec(data::Role::Data,
                              QStringLiteral("alter table ") + table + QStringLiteral(" add ") + s.column +
                                  QStringLiteral(" varchar(") + width + QStringLiteral("), add chk") +
                                  sheetLetter(sheets.at(i).index) + QStringLiteral("  int default 0"));
            if (!added)
                return Status::failure(added.error());
        } else if (!s.inLine()) {
            auto modified = m_module.exec(data::Role::Data, QStringLiteral("alter table ") + table +
                                                                QStringLiteral(" modify ") + s.column +
                                                                QStringLiteral(" varchar(") + width + u')');
            if (!modified)
                return Status::failure(modified.error());
        }
    }
    m_notifier.aviso({Notice::Done, QStringLiteral("Realinhamento Realizado..."), Notice::LongRead});
    return Status::success();
}

} // namespace corvela::project
