/*
 * Drives one demonstration exam from project creation to written results. runDemo creates the
 * project, then for each sheet prints it to a PDF, paints and degrades scans of the marked pages,
 * and reads the scan folder. It then grades the project and writes a spreadsheet and a text
 * summary. Every step goes through Steps::run, which checks the stop flag, reports the step's
 * start and end to the observer, and prefixes any error with the step's name. The DemoOutcome
 * fills up as steps finish: the first step's project code feeds all later ones, the printed page
 * order feeds scanning and knownSheets, and the grading folder feeds writeResults.
 */
#include "core/demo/DemoRoad.h"

#include "core/correction/ExactRound.h"
#include "core/correction/GradeProject.h"
#include "core/correction/ResultExport.h"
#include "core/correction/ResultTables.h"
#include "core/correction/ValueText.h"
#include "core/data/TableFile.h"
#include "core/demo/DemoExam.h"
#include "core/demo/DemoProject.h"
#include "core/demo/DemoScans.h"
#include "core/spreadsheet/XlsxWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace corvela::demo {

namespace {

// Name of the Qt SQL connection that writeResults opens to reach the result tables; it is removed
// once the query and database handles are out of scope.
const QString kResultsConnection = QStringLiteral("demo_resultados");

// Runs one step between its two reports; a failed step ends the road with its error.
class Steps
{
public:
    Steps(const RoadObserver& observer, const std::atomic<bool>& stop) : m_observer(observer), m_stop(stop) {}

    // Returns success, or a failure whose text starts with the step name: a work error "x" in step
    // "Correção" becomes "Correção: x". The stop flag is checked only here, before the work
    // starts, so raising it does not cut a step that is already running.
    template <typename Work> Status run(const QString& name, Work&& work)
    {
        if (m_stop.load())
            return Status::failure(QStringLiteral("interrompido antes de: ") + name);
        if (m_observer.started)
            m_observer.started(name);
        QElapsedTimer clock;
        clock.start();
        Status done = work();
        if (!done)
            return Status::failure(name + QStringLiteral(": ") + done.error());
        // Only a step that succeeded reports its finish; a failed step gets a started report and
        // no finished one.
        if (m_observer.finished)
            m_observer.finished(name, clock.elapsed());
        return Status::success();
    }

private:
    // Held by reference, so the observer and the flag must outlive the Steps object, as runDemo's
    // parameters do.
    const RoadObserver& m_observer;
    const std::atomic<bool>& m_stop;
};

// Mean of each subject column over all student rows, in tenths: readTenths parses each cell, and
// the sum and row count go to nearestFraction. Subjects with no column in the table are left out
// of the list. An empty table gives 0 without calling nearestFraction with a zero count.
QList<SubjectMean> subjectMeans(const MemTable& students, const DemoExam& exam)
{
    QList<SubjectMean> means;
    for (const DemoSubject& subject : exam.subjects) {
        const int field = students.fieldIndex(subject.code);
        if (field < 0)
            continue;
        qint64 sum = 0;
        for (int row = 0; row < students.rowCount(); ++row)
            sum += correction::readTenths(students.value(row, field).toString());
        const qint64 count = students.rowCount();
        means.append(
            {subject.code, subject.shortName, count == 0 ? 0 : correction::nearestFraction(sum, count)});
    }
    return means;
}

QString tenthsText(qint64 tenths)
{
    return correction::valueText(correction::CodeValue::oneDecimal(tenths));
}

QString summaryText(const DemoOutcome& outcome, const DemoExam& exam)
{
    QString text = QStringLiteral("Prova %1 (%2)\n").arg(exam.name, outcome.projr);
    text += QStringLiteral("Alunos: %1\n").arg(outcome.students);
    text += QStringLiteral("Imagens lidas: %1\n").arg(outcome.images);
    text += QStringLiteral("Cartões corrigidos: %1\n").arg(outcome.cards);
    // Held sheets the demo settled itself; the rest are reported as still held, so the two figures
    // add up to the held count.
    const qsizetype settled = std::count_if(outcome.held.cbegin(), outcome.held.cend(),
                                            [](const HeldSheet& h) { return h.settled; });
    text += QStringLiteral("Folhas retidas para revisão: %1 (revisadas pela demonstração como um operador, "
                           "com as respostas conhecidas: %2; ainda retidas: %3)\n")
                .arg(outcome.held.size())
                .arg(settled)
                .arg(outcome.held.size() - settled);
    // One line per held sheet; an empty student number prints as "?".
    for (const HeldSheet& held : outcome.held)
        text += QStringLiteral("  folha %1  %2  %3 %4  %5 -> %6\n")
                    .arg(held.sheet)
                    .arg(held.file, held.number.isEmpty() ? QStringLiteral("?") : held.number, held.name,
                         held.reason, held.review);
    text += QStringLiteral("Média por matéria:\n");
    for (const SubjectMean& mean : outcome.means)
        text += QStringLiteral("  %1  %2  %3\n")
                    .arg(mean.code, mean.name.leftJustified(12), tenthsText(mean.meanTenths));
    return text;
}

Status writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, just as a failed open does, so a partly written file is
    // reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return Status::failure(QStringLiteral("não grava ") + path);
    return Status::success();
}

// The student table of the correction as a spreadsheet, and the summary beside it.
Status writeResults(DemoOutcome& outcome, const DemoExam& exam, const QString& out)
{
    // The database and query live in the inner block so they are destroyed before removeDatabase
    // is called, which Qt expects of a connection being removed. The spreadsheet's status is
    // carried out of the block in this variable.
    Status written = Status::success();
    {
        auto db = correction::openResultTables(kResultsConnection, outcome.projectFolder, outcome.projr,
                                               {correction::ResultTable::Students});
        if (!db)
            return Status::failure(db.error());
        QSqlQuery query(db.value());
        if (!query.exec(QStringLiteral("select * from \"%1_resu\"").arg(outcome.projr)))
            return Status::failure(query.lastError().text());
        auto students = data::tableOfQuery(query);
        if (!students)
            return Status::failure(students.error());
        // The card count and subject means are stored before the summary is built, because
        // summaryText reads both from the outcome.
        outcome.cards = students.value().rowCount();
        outcome.means = subjectMeans(students.value(), exam);
        auto sheet = correction::peopleTable(db.value(), outcome.projr, correction::ResultTable::Students);
        if (!sheet)
            return Status::failure(sheet.error());
        // For example, out "/tmp/d" and project "P1" give "/tmp/d/P1_alunos.xlsx".
        outcome.spreadsheet = out + u'/' + outcome.projr + QStringLiteral("_alunos.xlsx");
        written = spreadsheet::writeXlsxSheet(sheet.value(), outcome.spreadsheet, QStringLiteral("Alunos"));
    }
    QSqlDatabase::removeDatabase(kResultsConnection);
    if (!written)
        return written;
    // The summary is written only after the spreadsheet has succeeded.
    outcome.summary = out + QStringLiteral("/resumo.txt");
    return writeFile(outcome.summary, summaryText(outcome, exam).toUtf8());
}

// The reviewer's paper: the page a scan was made of names its student, and the student's answers.
KnownSheets knownSheets(const DemoExam& exam, int sheetIndex, const QStringList& pageStudents)
{
    // Maps each scan file name to the student printed on that page. Page index 0 is file page 1,
    // so the student on pageStudents[2] of sheet A names "A_00003.jpg". A page whose number
    // matches no exam student gets no entry, and the returned function then gives nullopt.
    QHash<QString, const DemoStudent*> byFile;
    const QChar letter = exam.sheets.at(sheetIndex).letter;
    for (int page = 0; page < pageStudents.size(); ++page)
        for (const DemoStudent& student : exam.students)
            if (student.na == pageStudents.at(page))
                byFile.insert(scanName(letter, page + 1), &student);
    const bool booklets = !exam.sheets.at(sheetIndex).booklets.isEmpty();
    // The map is copied into the returned function, but its values point into exam.students, so
    // the exam must outlive the function. On a sheet without booklets the booklet is reported as
    // 0.
    return [byFile, sheetIndex, booklets](const QString& file) -> std::optional<KnownSheet> {
        const DemoStudent* student = byFile.value(file);
        if (!student)
            return std::nullopt;
        return KnownSheet{student->na, student->nome, booklets ? student->booklet : 0,
                          student->sheets.at(sheetIndex).marked};
    };
}

} // namespace

Result<DemoOutcome> runDemo(const InstallationContext& installation, const DemoExam& exam, const QString& out,
                            const RoadObserver& observer, const std::atomic<bool>& stop)
{
    DemoOutcome outcome;
    outcome.students = int(exam.students.size());
    const QString printFolder = out + QStringLiteral("/impressao");
    // The print folder is made before any step, so a failure here is returned without any observer
    // report.
    if (!QDir().mkpath(printFolder))
        return Result<DemoOutcome>::failure(QStringLiteral("não cria ") + printFolder);
    Steps steps(observer, stop);
    // Turns a step's Status into the run's failed Result, keeping the message that already starts
    // with the step name.
    auto failed = [](const Status& status) { return Result<DemoOutcome>::failure(status.error()); };

    if (Status made = steps.run(QStringLiteral("Projeto ") + exam.name,
                                [&]() -> Status {
                                    auto projr = createDemoProject(installation, exam);
                                    if (!projr)
                                        return Status::failure(projr.error());
                                    // Every later step depends on this project code.
                                    outcome.projr = projr.value();
                                    return Status::success();
                                });
        !made)
        return failed(made);

    // For each sheet the three steps run in order, each only if the previous one succeeded. The
    // first failure ends the whole run, and later sheets are not tried.
    for (int s = 0; s < exam.sheets.size(); ++s) {
        const QChar letter = exam.sheets.at(s).letter;
        const QString pdf = printFolder + u'/' + outcome.projr + u'_' + letter + QStringLiteral(".pdf");
        const QString scans = out + QStringLiteral("/leitura/") + letter;
        QStringList pages;
        Status done = steps.run(QStringLiteral("Impressão da folha ") + letter, [&]() -> Status {
            auto printed = printDemoSheets(installation, outcome.projr, exam, s, pdf);
            if (!printed)
                return Status::failure(printed.error());
            // Student numbers in page order; they are used both to mark each scanned page and to
            // build the reader's known sheets.
            pages = printed.value();
            return Status::success();
        });
        if (done)
            done = steps.run(QStringLiteral("Marcação e digitalização da folha ") + letter, [&]() -> Status {
                // A folder left by an earlier run would be read again with this one.
                QDir(scans).removeRecursively();
                auto written = scanMarkedSheets(pdf, pages, exam, s, scans, observer.progress, stop);
                if (!written)
                    return Status::failure(written.error());
                // Image counts add up across all sheets.
                outcome.images += written.value();
                return Status::success();
            });
        if (done)
            done = steps.run(QStringLiteral("Leitura da folha ") + letter, [&]() -> Status {
                // The reader numbers sheets from 1, hence s + 1.
                auto read = readSheetFolder(installation, outcome.projr, s + 1, scans, observer.progress,
                                            stop, knownSheets(exam, s, pages));
                if (!read)
                    return Status::failure(read.error());
                // Held sheets are stored before the save errors are checked, so they stay in the
                // outcome even when this step then fails.
                outcome.held += read.value().held;
                return read.value().batch.saveErrors.isEmpty()
                           ? Status::success()
                           : Status::failure(read.value().batch.saveErrors.join(u'\n'));
            });
        if (!done)
            return failed(done);
    }

    if (Status graded = steps.run(QStringLiteral("Correção"),
                                  [&]() -> Status {
                                      auto run = correction::gradeProject(installation, outcome.projr);
                                      if (!run)
                                          return Status::failure(run.error());
                                      // The result-table folder that writeResults opens next.
                                      outcome.projectFolder = run.value().folder;
                                      return Status::success();
                                  });
        !graded)
        return failed(graded);
    if (Status written =
            steps.run(QStringLiteral("Planilha e resumo"), [&] { return writeResults(outcome, exam, out); });
        !written)
        return failed(written);
    return outcome;
}

} // namespace corvela::demo
