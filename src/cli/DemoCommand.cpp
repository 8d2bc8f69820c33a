#include "cli/Commands.h"
#include "cli/Installation.h"
#include "core/config/Folders.h"
#include "core/demo/DemoExam.h"
#include "core/demo/DemoProject.h"
#include "core/demo/DemoRoad.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace corvela::cli {

namespace {

const QString demoUsage = QStringLiteral("corvela-cli demo [--students N] [--out PASTA]");
constexpr int kDefaultStudents = 100;
constexpr int kMaxStudents = 20000;
constexpr int kBarWidth = 30;
constexpr int kStepWidth = 40;
// The same exam every time: a demo that can be run again and compared.
constexpr quint32 kSeed = 2026;

// The step lines on standard output and a progress bar on the terminal while a long step runs.
class StepPrinter
{
public:
    StepPrinter() : m_terminal(isatty(fileno(stdout)) != 0) {}

    demo::RoadObserver observer()
    {
        demo::RoadObserver observer;
        observer.started = [this](const QString& step) {
            m_step = step;
            if (m_terminal) {
                std::printf("%s ...", qUtf8Printable(step));
                std::fflush(stdout);
            }
        };
        observer.progress = [this](int done, int total) { bar(done, total); };
        observer.finished = [this](const QString& step, qint64 ms) {
            clearLine();
            std::printf("%s %8.1f s\n", qUtf8Printable(step.leftJustified(kStepWidth)), double(ms) / 1000.0);
            std::fflush(stdout);
        };
        return observer;
    }

    void clearLine()
    {
        if (m_terminal)
            std::printf("\r\033[K");
    }

private:
    void bar(int done, int total)
    {
        if (!m_terminal || total <= 0)
            return;
        const int filled = int(qint64(done) * kBarWidth / total);
        std::printf("\r\033[K%s [%s%s] %d/%d", qUtf8Printable(m_step.leftJustified(kStepWidth)),
                    QByteArray(filled, '#').constData(), QByteArray(kBarWidth - filled, '.').constData(),
                    done, total);
        std::fflush(stdout);
    }

    bool m_terminal;
    QString m_step;
};

// The road's own chatter (templates recognised, batches finished, the first held sheet shown)
// stays quiet: the held sheets are listed at the end. Errors are kept to tell why a step failed.
class QuietNotifier : public Notifier
{
public:
    void aviso(const Notice& notice) override
    {
        if (notice.kind == Notice::Error)
            m_errors.append(notice.text);
    }
    void avisoModal(const QString& message, const QString& caption) override
    {
        m_errors.append(caption + u' ' + message);
    }
    // The one who runs the demo asked for all of it: the confirmation of a big print is a yes.
    bool pergunta(const QString&) override { return true; }
    void mTempo(const QString&, const QString&, Notice::Span) override {}
    void tampa(bool) override {}
    void cue(Notice::Cue) override {}

    const QStringList& errors() const { return m_errors; }

private:
    QStringList m_errors;
};

} // namespace

int demo(const QStringList& args)
{
    int students = kDefaultStudents;
    QString out = QDir::current().filePath(QStringLiteral("corvela-demo"));
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (hasValue && args.at(i) == u"--students") {
            bool number = false;
            students = args.at(++i).toInt(&number);
            if (!number || students < 1 || students > kMaxStudents)
                return usage(demoUsage);
        } else if (hasValue && args.at(i) == u"--out") {
            out = QDir(args.at(++i)).absolutePath();
        } else {
            return usage(demoUsage);
        }
    }
    if (!QDir().mkpath(out))
        return fail(QStringLiteral("não cria ") + out);

    QElapsedTimer clock;
    clock.start();
    // On the local default the demo client is made when it is missing; a site's own servers are
    // left as they are. Provisioning may write the client code, so the installation is read after.
    if (Settings(folders::configurationFile()).text(Settings::general(), QStringLiteral("servidor")) ==
        u"local")
        if (const int provisioned = provision({}); provisioned != 0)
            return provisioned;
    Installation installation;
    if (!installation.connect())
        return 1;
    if (Status keys = installation.requireKeys({QStringLiteral("project"), QStringLiteral("report")}); !keys)
        return fail(keys.error());

    StepPrinter printer;
    QuietNotifier notifier;
    const InstallationContext services = installation.context().toldThrough(notifier);
    auto name = demo::freeDemoName(services);
    if (!name)
        return fail(name.error());
    demo::DemoExam exam = demo::makeDemoExam(name.value(), students, kSeed);
    // A school's own catalogue may already use the codes the demo would pick.
    if (Status fitted = demo::fitDemoCodes(services, exam); !fitted)
        return fail(fitted.error());
    std::printf("Prova %s: %d alunos, folhas A (com cadernos) e B, em %s\n", qUtf8Printable(exam.name),
                students, qUtf8Printable(out));
    const std::atomic<bool> stop = false;
    auto road = demo::runDemo(services, exam, out, printer.observer(), stop);
    printer.clearLine();
    if (!road) {
        for (const QString& error : notifier.errors())
            progressLine(error);
        return fail(road.error());
    }

    QFile summary(road.value().summary);
    if (summary.open(QIODevice::ReadOnly))
        std::printf("\n%s", summary.readAll().constData());
    std::printf("\nPlanilha: %s\nResumo: %s\nTempo total: %.1f s\n", qUtf8Printable(road.value().spreadsheet),
                qUtf8Printable(road.value().summary), double(clock.elapsed()) / 1000.0);
    return 0;
}

} // namespace corvela::cli
