// 1,000 personalised A4 answer sheets of the shipped 120-question form into one PDF: how long the
// pages take to prepare and to write, and the peak memory of the whole print.
#include "core/forms/ShippedForms.h"
#include "core/notify/RecordingNotifier.h"
#include "core/printing/SheetPrint.h"
#include "core/report/LayoutJson.h"
#include "core/report/ReportExport.h"
#include "core/report/ReportPreparer.h"
#include "core/templates/TemplateBuilder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace corvela;

int main(int argc, char** argv)
{
    // When no platform is set, offscreen is used, so the application can be created without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int sheets = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;

    const forms::ShippedForm* form = nullptr;
    // The loop picks the personalised A4 form, not four to a page, with the largest mx. On equal
    // mx, the first one found is kept.
    for (const forms::ShippedForm& candidate : forms::shippedForms())
        if (candidate.tp() == u"A4Q" && !candidate.fourPerPage && (!form || candidate.mx() > form->mx()))
            form = &candidate;
    if (!form) {
        std::fprintf(stderr, "no A4 personalised form\n");
        return 1;
    }
    auto generated = templates::generateForm(*form);
    auto layout = generated ? report::parseLayout(generated.value().layout)
                            : Result<report::ReportLayout>::failure(generated.error());
    if (!layout) {
        std::fprintf(stderr, "%s\n", qPrintable(layout.error()));
        return 1;
    }

    MemTable students(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
    // Numbers are zero-padded to seven digits in a ten-character field: student 1 is "0000001",
    // named "Aluno 1".
    for (int i = 1; i <= sheets; ++i)
        students.appendRow(
            {QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("Aluno %1").arg(i)});
    printing::SheetPrintRequest request;
    request.form.tp = form->tp();
    request.form.mx = form->mx();
    request.form.ref = form->ref;
    request.projectName = QStringLiteral("Prova");
    request.sheetName = QStringLiteral("Prova_A");
    request.letter = u'A';
    request.questionCount = form->mx();
    request.students = &students;
    request.headMessage = QStringLiteral("Simulado - :nome");
    RecordingNotifier notifier;
    // A single scripted yes answers any confirmation that prepare asks through the notifier, so no
    // user is needed.
    notifier.scriptAnswers({true});
    auto prepared = printing::SheetPrint::prepare(request, notifier);
    if (!prepared) {
        std::fprintf(stderr, "%s\n", qPrintable(prepared.error()));
        return 1;
    }
    printing::SheetPrint print = prepared.value();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folhas.pdf"));
    QElapsedTimer timer;
    // One timer covers both phases. The write time is derived as the total minus the preparation
    // time.
    timer.start();
    auto pages = report::prepareReport(layout.value(), print.sources(), print.callbacks());
    const qint64 prepareMs = timer.elapsed();
    if (!pages) {
        std::fprintf(stderr, "%s\n", qPrintable(pages.error()));
        return 1;
    }
    const Status written = report::writePdf(pages.value(), path, QStringLiteral("Folha de respostas"));
    const qint64 totalMs = timer.elapsed();
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        return 1;
    }
    // The usage figures are read after the PDF is written, so the peak covers preparing and
    // writing every page.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("form %s (%d questions), %d sheets, %d pages\n", qPrintable(form->name), form->mx(), sheets,
                pages.value().pageCount());
    std::printf("prepare %lld ms, write PDF %lld ms, total %lld ms (%.1f sheets/s)\n", prepareMs,
                totalMs - prepareMs, totalMs, sheets * 1000.0 / qMax<qint64>(1, totalMs));
    // Linux reports ru_maxrss in kilobytes, so dividing by 1024 gives megabytes. The PDF size uses
    // decimal megabytes.
    std::printf("PDF %.1f MB, peak memory %.0f MB\n", QFile(path).size() / 1e6, usage.ru_maxrss / 1024.0);
    return 0;
}
