#include "Commands.h"
#include "Installation.h"
#include "config/Folders.h"
#include "correction/ResultExport.h"
#include "project/Catalogue.h"

#include <QFile>
#include <QSqlDatabase>

#include <cstdio>
#include <optional>

namespace corvela::cli {

namespace {

const QString resultsUsage = QStringLiteral(
    "corvela-cli results export --project PROJR --table resu|aque|coord|abaco|rela|tota|questoes "
    "--format csv|json [--out ARQUIVO]");

struct ExportArgs
{
    QString projr;
    correction::ResultTable table = correction::ResultTable::Students;
    correction::ExportFormat format = correction::ExportFormat::Csv;
    QString out;
};

std::optional<ExportArgs> parse(const QStringList& args)
{
    if (args.value(0) != u"export")
        return std::nullopt;
    ExportArgs parsed;
    bool haveTable = false;
    bool haveFormat = false;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& option = args.at(i);
        const QString& value = args.at(i + 1);
        if (option == u"--project") {
            parsed.projr = value;
        } else if (option == u"--table") {
            const auto table = correction::resultTableFrom(value);
            // The report-card table is filled by the report cards, not by a correction.
            if (!table || *table == correction::ResultTable::Cards)
                return std::nullopt;
            parsed.table = *table;
            haveTable = true;
        } else if (option == u"--format" && (value == u"csv" || value == u"json")) {
            parsed.format = value == u"csv" ? correction::ExportFormat::Csv : correction::ExportFormat::Json;
            haveFormat = true;
        } else if (option == u"--out") {
            parsed.out = value;
        } else {
            return std::nullopt;
        }
    }
    if (args.size() % 2 == 0 || parsed.projr.isEmpty() || !haveTable || !haveFormat)
        return std::nullopt;
    return parsed;
}

} // namespace

int results(const QStringList& args)
{
    const auto parsed = parse(args);
    if (!parsed)
        return usage(resultsUsage);

    Installation installation;
    if (!installation.connect())
        return 1;
    const QString client = installation.clientCode();
    project::Catalogue catalogue(installation.module(), installation.notifier(), installation.settings(),
                                 client, folders::client(client));
    auto row = catalogue.find(parsed->projr);
    if (!row)
        return fail(row.error());
    if (!row.value())
        return fail(QStringLiteral("projeto não encontrado: ") + parsed->projr);

    const QString connection = QStringLiteral("exportacao");
    Result<QByteArray> exported = QByteArray();
    {
        auto db = correction::openResultTables(connection, catalogue.projectFolder(parsed->projr),
                                               parsed->projr, {parsed->table});
        exported =
            db ? correction::exportResultTable(db.value(), parsed->projr, parsed->table, parsed->format)
               : Result<QByteArray>::failure(db.error());
    }
    QSqlDatabase::removeDatabase(connection);
    if (!exported)
        return fail(exported.error());
    if (parsed->out.isEmpty()) {
        std::fwrite(exported.value().constData(), 1, size_t(exported.value().size()), stdout);
        return 0;
    }
    QFile file(parsed->out);
    if (!file.open(QIODevice::WriteOnly) || file.write(exported.value()) != exported.value().size())
        return fail(QStringLiteral("não foi possível gravar ") + parsed->out);
    return 0;
}

} // namespace corvela::cli
