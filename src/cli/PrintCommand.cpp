/*
 * Implements "print". It parses the options into a SheetPdfRequest, connects to the installation
 * and checks its project and report keys. It then prints the project's answer sheets to a PDF with
 * the client's name and report logo in the head. The page count goes to standard output.
 */
#include "cli/Commands.h"
#include "cli/Installation.h"
#include "core/printing/SheetPdf.h"
#include "core/printing/SheetPrint.h"
#include "core/templates/TemplateStore.h"

#include <cstdio>

namespace corvela::cli {

namespace {

const QString printUsage =
    QStringLiteral("corvela-cli print --project PROJR --sheet A --form NOME --out ARQUIVO.pdf [--test-marks] "
                   "[--kind personalizado|teste|nbranco|branco] [--copies N] [--sequential]");

// Maps the kind names of --kind to print kinds; any other name gives nullopt, which print()
// reports as wrong usage.
std::optional<forms::PrintKind> kindOf(const QString& name)
{
    if (name == u"personalizado")
        return forms::PrintKind::Personalised;
    if (name == u"teste")
        return forms::PrintKind::Test;
    if (name == u"nbranco")
        return forms::PrintKind::BlankNumber;
    if (name == u"branco")
        return forms::PrintKind::WhollyBlank;
    return std::nullopt;
}

} // namespace

int print(const QStringList& args)
{
    printing::SheetPdfRequest request;
    // A repeated option overwrites its earlier value.
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args.at(i);
        // A value-taking option matches only when a value follows; in last place it falls to the
        // else and prints usage.
        const bool hasValue = i + 1 < args.size();
        if (option == u"--test-marks") {
            request.testMarks = true;
        } else if (option == u"--sequential") {
            request.sequential = true;
        } else if (hasValue && option == u"--project") {
            request.projr = args.at(++i);
        } else if (hasValue && option == u"--sheet" && args.at(i + 1).size() == 1) {
            request.sheet = args.at(++i).front().toUpper();
        } else if (hasValue && option == u"--form") {
            request.form = args.at(++i);
        } else if (hasValue && option == u"--out") {
            request.output = args.at(++i);
        } else if (hasValue && option == u"--copies") {
            bool number = false;
            request.copies = args.at(++i).toInt(&number);
            // As many as the print panel offers: a mistyped count must not make a million pages.
            if (!number || request.copies < 1 || request.copies > printing::kMaxCopies)
                return fail(QStringLiteral("--copies: de 1 a %1").arg(printing::kMaxCopies));
        } else if (hasValue && option == u"--kind") {
            const auto kind = kindOf(args.at(++i));
            if (!kind)
                return usage(printUsage);
            request.kind = *kind;
        } else {
            return usage(printUsage);
        }
    }
    // Sheet, kind and copies may be left out and keep the request's defaults; project, form and
    // output may not.
    if (request.projr.isEmpty() || request.form.isEmpty() || request.output.isEmpty())
        return usage(printUsage);

    // Arguments are all checked before connecting, so a usage error never touches the databases.
    Installation installation;
    if (!installation.connect())
        return 1;
    if (Status keys = installation.requireKeys({QStringLiteral("project"), QStringLiteral("report")}); !keys)
        return fail(keys.error());
    const InstallationContext context = installation.context();
    templates::TemplateStore store(context);
    // The head carries the school as the window prints it.
    request.school = installation.client().name;
    request.logo = installation.client().logos.report;
    auto printed = printing::printSheetsToPdf(context, store, request);
    if (!printed)
        return fail(printed.error());
    std::printf("%d páginas em %s\n", printed.value().pages, qUtf8Printable(request.output));
    return 0;
}

} // namespace corvela::cli
