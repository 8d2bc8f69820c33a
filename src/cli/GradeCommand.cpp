/*
 * Implements "grade --project PROJR". It connects to the installation, checks the project key, and
 * runs a correction of the project while LogPrinter writes the run log to standard output. Each
 * log line is left open, so a following append, such as a step's duration, lands on the same line.
 * The next log line or endLine() closes it with a newline.
 */
#include "cli/Commands.h"
#include "cli/Installation.h"
#include "core/correction/GradeProject.h"
#include "core/notify/Notice.h"

#include <cstdio>

namespace corvela::cli {

namespace {

const QString gradeUsage = QStringLiteral("corvela-cli grade --project PROJR");

// The run log on standard output; a step's duration lands on the step's own line.
class LogPrinter
{
public:
    // Closes any line still open when the printer goes out of scope.
    ~LogPrinter() { endLine(); }

    correction::RunObserver observer()
    {
        correction::RunObserver observer;
        observer.log = [this](const QString& line) {
            endLine();
            std::fputs(qUtf8Printable(line), stdout);
            m_lineOpen = true;
        };
        // append leaves m_lineOpen as it is, so the line stays open for more text.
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
    if (Status keys = installation.requireKeys({QStringLiteral("project")}); !keys)
        return fail(keys.error());
    LogPrinter printer;
    const auto graded = correction::gradeProject(installation.context(), projr, printer.observer());
    // Closes the last log line before a failure message or the finished notice follows.
    printer.endLine();
    if (!graded)
        return fail(graded.error());
    installation.notifier().aviso({Notice::Done, correction::FinishedNotice, Notice::ShortRead});
    return 0;
}

} // namespace corvela::cli
