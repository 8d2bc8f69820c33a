#include "Commands.h"
#include "Installation.h"
#include "common/LargeAllocations.h"
#include "config/Folders.h"
#include "correction/CorrectionOpening.h"
#include "correction/CorrectionRun.h"
#include "correction/opening/CorrectionStamp.h"
#include "notify/NoticeColours.h"
#include "project/Catalogue.h"
#include "project/SheetSet.h"
#include "rules/RuleStore.h"

#include <cstdio>

namespace corvela::cli {

namespace {

const QString gradeUsage = QStringLiteral("corvela-cli grade --project PROJR");

// The run log on standard output; a step's duration lands on the step's own line.
class LogPrinter
{
public:
    ~LogPrinter() { endLine(); }

    correction::RunObserver observer()
    {
        correction::RunObserver observer;
        observer.log = [this](const QString& line) {
            endLine();
            std::fputs(qUtf8Printable(line), stdout);
            m_lineOpen = true;
        };
        observer.append = [](const QString& text) { std::fputs(qUtf8Printable(text), stdout); };
        return observer;
    }

    void endLine()
    {
        if (m_lineOpen)
            std::fputc('\n', stdout);
        m_lineOpen = false;
        std::fflush(stdout);
    }

private:
    bool m_lineOpen = false;
};

} // namespace

int grade(const QStringList& args)
{
    if (args.size() != 2 || args.at(0) != u"--project")
        return usage(gradeUsage);
    const QString& projr = args.at(1);

    Installation installation;
    if (!installation.connect())
        return 1;
    auto projectKey = installation.key(QStringLiteral("project"));
    if (!projectKey)
        return fail(projectKey.error());
    data::DataModule& module = installation.module();
    Settings& settings = installation.settings();
    TerminalNotifier& notifier = installation.notifier();
    const QString client = installation.clientCode();

    project::Catalogue catalogue(module, notifier, settings, client, folders::client(client));
    auto context = catalogue.abre(projr);
    if (!context)
        return fail(context.error());
    project::SheetSet sheets(module, notifier, projectKey.value());
    if (!sheets.abreFolhas(context.value().proj, context.value().projr))
        return fail(QStringLiteral("não abre folhas de ") + context.value().proj);
    rules::RuleStore rules(module, notifier, projectKey.value());
    const correction::Opening opening = correction::CorrectionOpening(module, notifier, settings, client)
                                            .abreCorrecao({&context.value(), &sheets, &rules});
    if (!opening.ok())
        return fail(opening.refusal.message);

    keepLargeAllocations();
    LogPrinter printer;
    const auto run = correction::runCorrection(*opening.input, correction::CorrectionOptions::load(settings),
                                               printer.observer());
    printer.endLine();
    if (!run)
        return fail(run.error());
    // A finished run is newer than the last publication, as closing the screen after one records.
    if (Status stamped = correction::stampCorrection(module, projr); !stamped)
        return fail(stamped.error());
    notifier.aviso(correction::FinishedNotice, notice::green, 3000);
    return 0;
}

} // namespace corvela::cli
