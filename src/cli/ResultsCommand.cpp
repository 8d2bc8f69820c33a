/*
 * Exports one result table of a project as CSV, JSON or an XLSX workbook. results parses the
 * arguments and connects the installation. It then looks the project up in the client's catalogue,
 * opens only the requested result table under the connection name "exportacao" and hands it to
 * exportTable. The database handle lives in an inner scope so that it is gone before the named
 * connection is removed. exportTable writes the bytes to the --out file or to standard output; a
 * workbook always needs a file.
 */
#include "cli/Commands.h"
#include "cli/Installation.h"
#include "core/common/SaveFile.h"
#include "core/config/Folders.h"
#include "core/correction/ResultExport.h"
#include "core/project/Catalogue.h"
#include "core/spreadsheet/XlsxWriter.h"

#include <QSqlDatabase>

#include <cstdio>
#include <optional>

namespace corvela::cli {

namespace {

const QString resultsUsage = QStringLiteral(
    "corvela-cli results export --project PROJR --table resu|aque|coord|abaco|rela|tota|questoes "
    "--format csv|json|xlsx [--sep ';'|','|tab] [--out ARQUIVO]");

enum class Format
{
    Csv,
    Json,
    Xlsx
};

// The defaults matter only for the separator: parse refuses to finish without --table and
// --format.
struct ExportArgs
{
    QString projr;
    correction::ResultTable table = correction::ResultTable::Students;
    Format format = Format::Csv;
    correction::CsvStyle csv;
    QString out;
};

std::optional<Format> formatFrom(const QString& text)
{
    if (text == u"csv")
        return Format::Csv;
    if (text == u"json")
        return Format::Json;
    if (text == u"xlsx")
        return Format::Xlsx;
    return std::nullopt;
}

// One character, or "tab"; a letter, a digit, a quote or a line break would make the file unreadable.
std::optional<QChar> separatorFrom(const QString& text)
{
    // Both the word "tab" and the two-character escape \t give a tab.
    if (text == u"tab" || text == u"\\t")
        return QChar(u'\t');
    // For example ";" is accepted, while "a", "5", "\"" and ";;" are refused.
    if (text.size() != 1 || text.front().isLetterOrNumber() || text.front() == u'"' ||
        text.front() == u'\n' || text.front() == u'\r')
        return std::nullopt;
    return text.front();
}

std::optional<ExportArgs> parse(const QStringList& args)
{
    if (args.value(0) != u"export")
        return std::nullopt;
    ExportArgs parsed;
    bool haveTable = false;
    bool haveFormat = false;
    // Options come in option/value pairs, so i steps by 2; a repeated option overwrites the
    // earlier value.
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
        } else if (option == u"--format" && formatFrom(value)) {
            parsed.format = *formatFrom(value);
            haveFormat = true;
        } else if (option == u"--sep" && separatorFrom(value)) {
            parsed.csv.separator = *separatorFrom(value);
        } else if (option == u"--out") {
            parsed.out = value;
        } else {
            return std::nullopt;
        }
    }
    // A workbook cannot go to the terminal.
    if (args.size() % 2 == 0 || parsed.projr.isEmpty() || !haveTable || !haveFormat ||
        (parsed.format == Format::Xlsx && parsed.out.isEmpty()))
        return std::nullopt;
    return parsed;
}

// The workbook path builds the people table and ignores the CSV style; the other formats get
// finished bytes from exportResultTable.
Status exportTable(const QSqlDatabase& db, const ExportArgs& args)
{
    if (args.format == Format::Xlsx) {
        auto table = correction::peopleTable(db, args.projr, args.table);
        return table ? spreadsheet::writeXlsxSheet(table.value(), args.out, QStringLiteral("Resultados"))
                     : Status::failure(table.error());
    }
    auto exported = correction::exportResultTable(db, args.projr, args.table,
                                                  args.format == Format::Csv ? correction::ExportFormat::Csv
                                                                             : correction::ExportFormat::Json,
                                                  args.csv);
    if (!exported)
        return Status::failure(exported.error());
    const QByteArray& bytes = exported.value();
    if (!args.out.isEmpty())
        return saveWholeFile(args.out, bytes);
    // Both a short write and a failed flush count as failure, so a full disk behind ">" is
    // reported.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        return Status::failure(QStringLiteral("não foi possível escrever na saída"));
    return Status::success();
}

} // namespace

int results(const QStringList& args)
{
    const auto parsed = parse(args);
    if (!parsed)
        return usage(resultsUsage);

    Installation installation;
    // A failed connection exits with 1 without a message of its own here.
    if (!installation.connect())
        return 1;
    const QString client = installation.clientCode();
    project::Catalogue catalogue(installation.context(), folders::client(client));
    auto row = catalogue.find(parsed->projr);
    // An error in the lookup and a project that is not there are reported separately.
    if (!row)
        return fail(row.error());
    if (!row.value())
        return fail(QStringLiteral("projeto não encontrado: ") + parsed->projr);

    const QString connection = QStringLiteral("exportacao");
    Status exported = Status::success();
    {
        auto db = correction::openResultTables(connection, catalogue.projectFolder(parsed->projr),
                                               parsed->projr, {parsed->table});
        exported = db ? exportTable(db.value(), *parsed) : Status::failure(db.error());
    }
    QSqlDatabase::removeDatabase(connection);
    return exported ? 0 : fail(exported.error());
}

} // namespace corvela::cli
