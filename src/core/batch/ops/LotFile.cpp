/*
 * Saves a batch table to a table file and loads one back into it. Both resolve the batch name
 * through data::tableName first and fail with its error. Loading matches the table's columns to
 * the file's fields by name, then hands the matched names and field positions to
 * data::replaceRows, announcing progress through the installation's notifier.
 */
#include "core/batch/ops/LotFile.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"
#include "core/data/TableArchive.h"
#include "core/data/TableColumns.h"
#include "core/data/TableFile.h"
#include "core/notify/Notifier.h"

#include <QFileInfo>

namespace corvela::batch {

namespace {

// Every notice of a load uses this same display span.
constexpr Notice::Span kNoticeSpan = Notice::ShortRead;

} // namespace

QString lotFileName(const QString& clientCode, const QString& table)
{
    return clientCode + u'_' + table + QStringLiteral(".lot");
}

Status salvaLote(data::DataModule& module, const QString& table, const QString& path)
{
    auto name = data::tableName(table);
    if (!name)
        return Status::failure(name.error());
    return data::saveQueryToFile(module, QStringLiteral("select * from ") + name.value(), path);
}

Status leiaLote(const InstallationContext& installation, const QString& table, const QString& path)
{
    data::DataModule& module = installation.module();
    Notifier& notifier = installation.notifier();
    auto name = data::tableName(table);
    if (!name)
        return Status::failure(name.error());
    auto file = data::loadTableFile(path);
    if (!file)
        return Status::failure(file.error());
    auto columns = data::tableColumns(module, data::Role::Data, name.value());
    if (!columns)
        return Status::failure(columns.error());
    // An empty column list is taken to mean the table cannot be opened.
    if (columns.value().isEmpty())
        return Status::failure(QStringLiteral("não abre ") + table);

    // shared and fields run in parallel: shared[i] is a table column and fields[i] the file field
    // that fills it. With table columns na, ngi, fr and file fields ngi, na, extra, shared is na,
    // ngi and fields is 1, 0; fr and extra drop out.
    QStringList shared;
    QList<int> fields;
    for (const data::TableColumn& column : std::as_const(columns.value())) {
        const int field = file.value().fieldIndex(column.name);
        if (field < 0)
            continue;
        shared << column.name;
        fields << field;
    }
    if (shared.isEmpty())
        return Status::failure(QStringLiteral("arquivo sem colunas do lote ") + table + QStringLiteral(": ") +
                               QFileInfo(path).fileName());

    // Emptying and copying are one transaction, so both steps are announced before it runs.
    notifier.aviso({Notice::Progress, QStringLiteral("apagando lote ") + table, kNoticeSpan});
    notifier.aviso({Notice::Progress, QStringLiteral("copiando      ") + table, kNoticeSpan});
    if (const Status copied = data::replaceRows(module, name.value(), shared, file.value(), fields); !copied)
        return copied;
    // Reached only when replaceRows succeeded; a failure returns its status with no closing
    // notice.
    notifier.aviso({Notice::Done, QStringLiteral("acabou        ") + table, kNoticeSpan});
    return Status::success();
}

} // namespace corvela::batch
