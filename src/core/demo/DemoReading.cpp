/*
 * Runs the reading module on a folder of demo scans, then acts as the operator at the review
 * panel. readSheetFolder builds the module's start data as the sheet manager would, runs the
 * batch, and collects the rows the module left unsaved, with their reasons in words. When a
 * KnownSheets callback is given, it settles each held sheet from what the paper is known to hold.
 * Held sheets are tied to their list rows by position: held[i] is the sheet of heldRows[i].
 */
#include "core/demo/DemoReading.h"

#include "core/batch/BatchStore.h"
#include "core/batch/ProjectBatch.h"
#include "core/project/OpenedProject.h"
#include "core/project/ProjectNames.h"
#include "core/reading/queue/ImageList.h"
#include "core/reading/review/AnswerTyping.h"
#include "core/reading/review/QuestionReview.h"
#include "core/reading/session/ReadingSession.h"
#include "core/roster/RosterOpening.h"

#include <QDir>

namespace corvela::demo {

namespace {

// The checks that held a sheet, from its row's letters, in the order the review panel lists them.
QString heldReason(const MemTable& list, int row)
{
    // Each column is checked on its own, so a sheet held for several reasons lists them all,
    // comma-separated. A row with none of these letters is reported as an image that was not read.
    QStringList words;
    if (list.text(row, u"okn") == u"E")
        words << QStringLiteral("número duvidoso");
    if (list.text(row, u"okc") == u"C")
        words << QStringLiteral("fora do cadastro");
    if (list.text(row, u"okr") == u"R")
        words << QStringLiteral("repetida");
    if (list.text(row, u"oko") == u"E")
        words << QStringLiteral("caderno duvidoso");
    if (list.text(row, u"ok") == u"E")
        words << QStringLiteral("marcas duvidosas");
    return words.isEmpty() ? QStringLiteral("imagem não lida") : words.join(QStringLiteral(", "));
}

// What the sheet manager hands the reading module for one sheet of the project.
Result<reading::ModuleStart> moduleStart(const InstallationContext& installation, const QString& projr,
                                         int sheet)
{
    auto opened = project::openProject(installation, projr);
    if (!opened)
        return Result<reading::ModuleStart>::failure(opened.error());
    const project::ProjectContext& project = opened.value().context;
    project::SheetSet& sheets = *opened.value().sheets;
    // The current sheet is set first, because the batch layout and the question count below are
    // taken from the sheet set without a sheet index.
    sheets.setaFolha(sheet);
    auto roster =
        roster::RosterOpener(installation).abreCadastro(project.rosterTable, roster::OpenMode::Full);
    if (!roster)
        return Result<reading::ModuleStart>::failure(roster.error());

    reading::ModuleStart start;
    start.rootFolder = installation.rootFolder();
    start.expectedType = project::sheetName(project.proj, sheet);
    start.rosterTable = roster.value().table;
    start.layout = batch::projectBatchLayout(project, sheets, installation.clientCode());
    start.letter = project::sheetLetter(sheet);
    start.sheetIndex = sheet;
    start.digitCount = roster.value().digits;
    start.questionCount = sheets.readingQuestions();
    start.booklets = project.booklets;
    start.reportKey = installation.reportKey();
    // The batch store is opened for this layout and sheet before the start data is returned; if it
    // fails, no reading starts.
    if (Status opened = batch::BatchStore(installation).abreLote(start.layout, sheet); !opened)
        return Result<reading::ModuleStart>::failure(opened.error());
    return start;
}

// One gives "1 letra corrigida", while three gives "3 letras corrigidas".
QString counted(int n, const QString& one, const QString& many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

// The review panel's work on one held sheet: the sheet is read again, put right from the paper and
// saved. Gives what was done.
Result<QString> settle(reading::ReadingSession& session, int row, const KnownSheet& known)
{
    // Reads the held row again; the changes below are made on the session's current sheet.
    auto read = session.verify(row);
    if (!read)
        return Result<QString>::failure(read.error());
    reading::SheetReading* sheet = session.current();
    if (!sheet || sheet->imageError)
        return Result<QString>::failure(QStringLiteral("imagem não lida: ") + read.value().message);
    QStringList done;
    // A number that was not found, or that differs from the paper's, is replaced by looking up the
    // paper's number. A number the roster lacks ends the settling with a failure.
    if (!sheet->student.found || sheet->student.number != known.number) {
        if (!session.lookUp(known.number).found)
            return Result<QString>::failure(QStringLiteral("número fora do cadastro: ") + known.number);
        done << QStringLiteral("número digitado");
    }
    // A known booklet of 0 means the sheet has no booklets, so the booklet read from the sheet is
    // left alone.
    if (known.booklet > 0 && sheet->marks.booklet != QString::number(known.booklet)) {
        sheet->marks.booklet = QString::number(known.booklet);
        done << QStringLiteral("caderno digitado");
    }
    int typed = 0;
    int accepted = 0;
    // Only the positions that both strings have are compared, so the rest of a longer reading is
    // left as read.
    for (int q = 1; q <= qMin(known.marked.size(), sheet->marks.answers.size()); ++q) {
        const QChar marked = known.marked.at(q - 1);
        if (marked == u'*') {
            // Two letters marked: the reviewer sees it on the paper and keeps the reading.
            if (reading::questionErrorRow(sheet->student.errors, q) >= 0)
                ++accepted;
            continue;
        }
        // A letter is typed only where the reading differs from the paper, and it is counted only
        // if typeAnswer accepts it.
        if (sheet->marks.answers.at(q - 1) != marked &&
            reading::typeAnswer(sheet->marks, int(q), marked).accepted)
            ++typed;
    }
    // Every doubt left has been looked at against the paper.
    while (!sheet->student.errors.isEmpty())
        reading::marcaMarca(sheet->student.errors, sheet->letters, 0);
    if (typed > 0)
        done << counted(typed, QStringLiteral("letra corrigida"), QStringLiteral("letras corrigidas"));
    if (accepted > 0)
        done << counted(accepted, QStringLiteral("rasura aceita"), QStringLiteral("rasuras aceitas"));
    // The card is saved only after the loop above has cleared every error entry; that loop ends
    // only because the marcaMarca calls empty the list.
    auto saved = session.saveCard();
    if (!saved)
        return Result<QString>::failure(saved.error());
    done << QStringLiteral("cartão gravado");
    return done.join(QStringLiteral(", "));
}

} // namespace

Result<FolderReading> readSheetFolder(const InstallationContext& installation, const QString& projr,
                                      int sheet, const QString& folder, const StepProgress& progress,
                                      const std::atomic<bool>& stop, const KnownSheets& known)
{
    auto start = moduleStart(installation, projr, sheet);
    if (!start)
        return Result<FolderReading>::failure(start.error());
    const QChar letter = start.value().letter;
    // Only .jpg files lying directly in the folder are read, sorted by name, and the session opens
    // the folder at the first of them.
    const QStringList images = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (images.isEmpty())
        return Result<FolderReading>::failure(QStringLiteral("nenhuma imagem em ") + folder);

    reading::ReadingSession session(installation, std::move(start).value());
    if (Status started = session.start(); !started)
        return Result<FolderReading>::failure(started.error());
    if (Status opened = session.openFolder(folder, images.first()); !opened)
        return Result<FolderReading>::failure(opened.error());

    FolderReading reading;
    // progress is optional: count and total are passed on only when a callback was given.
    reading.batch = session.processBatch(stop, [&](const reading::BatchProgress& p) {
        if (progress)
            progress(p.count, p.total);
    });
    const MemTable& list = session.list()->table();
    QList<int> heldRows;
    for (int row = 0; row < list.rowCount(); ++row) {
        // Rows whose "ja" is "n" are the ones the batch did not save; every other row is skipped.
        if (list.text(row, u"ja") != u"n")
            continue;
        // The row's "numero" is the student's name and number, as the module shows them.
        const QString student = list.text(row, u"numero").trimmed();
        // The row's "nome" column becomes the file name that known is asked about later. The
        // number is the part after the last "_" of "numero", and the name is what comes before it,
        // so "Ana Silva_0100001" gives "0100001" and "Ana Silva".
        reading.held.append({letter, list.text(row, u"nome"), student.section(u'_', -1),
                             student.section(u'_', 0, -2), heldReason(list, row)});
        heldRows << row;
    }
    // Without a callback, or once stop is set, the held sheets are returned as the batch left
    // them, unsettled.
    if (!known || stop.load())
        return reading;
    for (int i = 0; i < heldRows.size(); ++i) {
        HeldSheet& held = reading.held[i];
        const std::optional<KnownSheet> paper = known(held.file);
        // A file that known does not recognise stays held, with that note as its review.
        if (!paper) {
            held.review = QStringLiteral("folha desconhecida");
            continue;
        }
        auto settled = settle(session, heldRows.at(i), *paper);
        held.settled = bool(settled);
        held.review = settled ? settled.value() : settled.error();
        // The paper's number and name replace the read ones whenever the read number is missing or
        // differs, even when settling failed.
        if (held.number.isEmpty() || held.number != paper->number) {
            held.number = paper->number;
            held.name = paper->name;
        }
    }
    return reading;
}

} // namespace corvela::demo
