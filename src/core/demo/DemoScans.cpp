/*
 * Produces the demo's scanned answer sheets. printDemoSheets prints a sheet's personalised pages
 * into a PDF and returns the student on each page. scanMarkedSheets reopens that PDF, renders each
 * page on the calling thread, and hands it to markAndScan on a worker thread. markAndScan paints
 * the student's booklet and answers with MarkPainter, degrades the page into JPEG bytes and writes
 * them under scanName's file name. Both public functions find the shipped form through formOf, and
 * scanMarkedSheets also takes the mark layout and mark shape from it.
 */
#include "core/demo/DemoScans.h"

#include "core/demo/DemoExam.h"
#include "core/demo/MarkPainter.h"
#include "core/demo/SheetDegrade.h"
#include "core/forms/SheetLayout.h"
#include "core/forms/ShippedForms.h"
#include "core/printing/SheetPdf.h"
#include "core/reading/queue/PdfPageSource.h"
#include "core/templates/TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <deque>
#include <future>
#include <thread>

namespace corvela::demo {

namespace {

// One page's work for a worker thread; its pointers refer into the DemoExam, which must outlive
// the job's future.
struct ScanJob
{
    QImage page;
    const DemoSheet* sheet = nullptr;
    const DemoStudent* student = nullptr;
    const DemoAnswers* answers = nullptr;
    QString file;
};

// Position of an option letter in "ABCDE", so 'C' gives 2.
int optionIndex(QChar letter)
{
    return int(answerSymbols().options.indexOf(letter));
}

// The student's hand on one page, then the scanner.
Status markAndScan(ScanJob job, const forms::SheetLayout& layout, bool round)
{
    // A sheet without booklets is treated as booklet 1 when looking up right answers.
    const int booklet = job.sheet->booklets.isEmpty() ? 1 : job.student->booklet;
    // Seeded from the student's answers, so drawing the same page again gives the same marks.
    Dice dice(job.answers->seed);
    {
        // The painter is scoped so that it is destroyed, and its painting ended, before the page
        // is degraded.
        QPainter painter(&job.page);
        painter.setRenderHint(QPainter::Antialiasing);
        MarkPainter marks(painter, dice, layout.markSize, round);
        if (layout.booklet && !job.sheet->booklets.isEmpty())
            marks.fill(layout.booklet->centres.at(booklet - 1));
        const QString& marked = job.answers->marked;
        // Marks only as many questions as both the answer string and the layout have.
        for (int q = 0; q < marked.size() && q < layout.questions.size(); ++q) {
            const int right = optionIndex(job.sheet->rightAt(booklet, q + 1));
            // A '*' answer is drawn as two full marks, on the right option and the next one with
            // wrap-around, so right answer 'E' (4) pairs with 'A' (0).
            if (marked.at(q) == u'*')
                marks.row(layout.questions.at(q), Fill::Double, right, (right + 1) % 5, answerSymbols());
            else
                marks.row(layout.questions.at(q), Fill::Full, optionIndex(marked.at(q)), 0, answerSymbols());
        }
    }
    // Answers that name no degradation are scanned as Scan300.
    const QByteArray scan =
        degrade(job.page, job.answers->degradation.value_or(Degradation::Scan300), job.answers->seed);
    QFile file(job.file);
    // Empty encoded bytes also count as a failed write.
    if (scan.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(scan) != scan.size())
        return Status::failure(QStringLiteral("não grava ") + job.file);
    return Status::success();
}

Result<const forms::ShippedForm*> formOf(const DemoSheet& sheet)
{
    const forms::ShippedForm* form = forms::shippedForm(sheet.formRef);
    if (!form)
        return Result<const forms::ShippedForm*>::failure(QStringLiteral("formulário desconhecido: ") +
                                                          sheet.formRef);
    return form;
}

} // namespace

Result<QStringList> printDemoSheets(const InstallationContext& installation, const QString& projr,
                                    const DemoExam& exam, int sheetIndex, const QString& pdf)
{
    const DemoSheet& sheet = exam.sheets.at(sheetIndex);
    auto form = formOf(sheet);
    if (!form)
        return Result<QStringList>::failure(form.error());
    templates::TemplateStore store(installation);
    printing::SheetPdfRequest request;
    request.projr = projr;
    request.sheet = sheet.letter;
    // Provisioning stores every shipped form under its own name.
    request.form = form.value()->name;
    request.output = pdf;
    auto printed = printing::printSheetsToPdf(installation, store, request);
    if (!printed)
        return Result<QStringList>::failure(printed.error());
    return printed.value().students;
}

QString scanName(QChar letter, int page)
{
    // The page is padded to five digits, so letter 'B' and page 12 give "B_00012.jpg".
    return QStringLiteral("%1_%2.jpg").arg(letter).arg(page, 5, 10, QLatin1Char('0'));
}

Result<int> scanMarkedSheets(const QString& pdf, const QStringList& pageStudents, const DemoExam& exam,
                             int sheetIndex, const QString& folder, const StepProgress& progress,
                             const std::atomic<bool>& stop)
{
    const DemoSheet& sheet = exam.sheets.at(sheetIndex);
    auto form = formOf(sheet);
    if (!form)
        return Result<int>::failure(form.error());
    auto layout = forms::layoutSheet(form.value()->geometry);
    if (!layout)
        return Result<int>::failure(layout.error());
    const bool round = form.value()->geometry.marks == forms::MarkShape::Round;

    reading::PdfPageSource source;
    if (Status opened = source.open(pdf); !opened)
        return Result<int>::failure(opened.error());
    // Each page must pair with one printed student; for example, 30 pages against 29 students
    // fails before anything is drawn.
    if (source.pageCount() != pageStudents.size())
        return Result<int>::failure(QStringLiteral("%1 páginas em %2, %3 alunos impressos")
                                        .arg(source.pageCount())
                                        .arg(pdf)
                                        .arg(pageStudents.size()));
    QHash<QString, const DemoStudent*> students;
    for (const DemoStudent& student : exam.students)
        students.insert(student.na, &student);
    if (!QDir().mkpath(folder))
        return Result<int>::failure(QStringLiteral("não cria ") + folder);

    // Pages are rendered one after the other (the PDF engine is not reentrant); marking, the
    // scanner and the JPEG coding run beside on every core, a few pages at most in flight.
    const int inFlight = 2 * std::max(1, int(std::thread::hardware_concurrency()));
    std::deque<std::future<Status>> pending;
    int written = 0;
    Status failed = Status::success();
    // Waits for the oldest job and reports progress. `failed` stays successful until a job fails,
    // then keeps that first failure. `written` counts every job waited on, whether it failed or
    // not.
    auto collect = [&] {
        const Status done = pending.front().get();
        pending.pop_front();
        if (!done && failed)
            failed = done;
        ++written;
        if (progress)
            progress(written, source.pageCount());
    };
    // Queueing stops at the first failure or when stop is raised; jobs already queued are still
    // waited for below.
    for (int page = 0; page < source.pageCount() && failed && !stop.load(); ++page) {
        const DemoStudent* student = students.value(pageStudents.at(page));
        if (!student) {
            failed = Status::failure(
                QStringLiteral("página %1: aluno %2 fora da prova").arg(page + 1).arg(pageStudents.at(page)));
            break;
        }
        auto image = source.render(page);
        if (!image) {
            failed = Status::failure(image.error());
            break;
        }
        ScanJob job{std::move(image).value(), &sheet, student, &student->sheets.at(sheetIndex),
                    folder + u'/' + scanName(sheet.letter, page + 1)};
        // std::async copies the layout into each call and takes the ScanJob by move, so workers
        // share only the const exam data.
        pending.push_back(std::async(std::launch::async, markAndScan, std::move(job), layout.value(), round));
        if (int(pending.size()) >= inFlight)
            collect();
    }
    // Every future is drained before returning, which keeps the exam pointers valid for as long as
    // any job runs.
    while (!pending.empty())
        collect();
    if (!failed)
        return Result<int>::failure(failed.error());
    // If stop ended the loop early without a failure, this is the number of pages finished so far,
    // returned as success.
    return written;
}

} // namespace corvela::demo
