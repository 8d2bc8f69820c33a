#include "demo/DemoReading.h"

#include "batch/BatchStore.h"
#include "batch/ProjectBatch.h"
#include "project/OpenedProject.h"
#include "project/ProjectNames.h"
#include "reading/queue/ImageList.h"
#include "reading/session/ReadingSession.h"
#include "roster/RosterOpening.h"

#include <QDir>

namespace corvela::demo {

namespace {

// The checks that held a sheet, from its row's letters, in the order the review panel lists them.
QString heldReason(const MemTable& list, int row)
{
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
Result<reading::ModuleStart> moduleStart(const DemoServices& services, const QString& projr, int sheet)
{
    auto opened = project::openProject(services.module, services.notifier, services.settings,
                                       services.clientCode, services.projectKey, projr);
    if (!opened)
        return Result<reading::ModuleStart>::failure(opened.error());
    const project::ProjectContext& project = opened.value().context;
    project::SheetSet& sheets = *opened.value().sheets;
    sheets.setaFolha(sheet);
    auto roster =
        roster::RosterOpener(services.module, services.notifier, services.settings, services.clientCode)
            .abreCadastro(project.rosterTable, roster::OpenMode::Full);
    if (!roster)
        return Result<reading::ModuleStart>::failure(roster.error());

    reading::ModuleStart start;
    start.rootFolder = services.rootFolder;
    start.expectedType = project::sheetName(project.proj, sheet);
    start.rosterTable = roster.value().table;
    start.layout = batch::projectBatchLayout(project, sheets, services.clientCode);
    start.letter = project::sheetLetter(sheet);
    start.sheetIndex = sheet;
    start.digitCount = roster.value().digits;
    start.questionCount = sheets.readingQuestions();
    start.booklets = project.booklets;
    start.reportKey = services.reportKey;
    if (Status opened = batch::BatchStore(services.module, services.notifier).abreLote(start.layout, sheet);
        !opened)
        return Result<reading::ModuleStart>::failure(opened.error());
    return start;
}

} // namespace

Result<FolderReading> readSheetFolder(const DemoServices& services, const QString& projr, int sheet,
                                      const QString& folder, const StepProgress& progress,
                                      const std::atomic<bool>& stop)
{
    auto start = moduleStart(services, projr, sheet);
    if (!start)
        return Result<FolderReading>::failure(start.error());
    const QChar letter = start.value().letter;
    const QStringList images = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (images.isEmpty())
        return Result<FolderReading>::failure(QStringLiteral("nenhuma imagem em ") + folder);

    reading::ReadingSession session(services.module, services.settings, services.notifier,
                                    std::move(start).value());
    if (Status started = session.start(); !started)
        return Result<FolderReading>::failure(started.error());
    if (Status opened = session.openFolder(folder, images.first()); !opened)
        return Result<FolderReading>::failure(opened.error());

    FolderReading reading;
    reading.batch = session.processBatch(stop, [&](const reading::BatchProgress& p) {
        if (progress)
            progress(p.count, p.total);
    });
    const MemTable& list = session.list()->table();
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.text(row, u"ja") != u"n")
            continue;
        // The row's "numero" is the student's name and number, as the module shows them.
        const QString student = list.text(row, u"numero").trimmed();
        reading.held.append({letter, list.text(row, u"nome"), student.section(u'_', -1),
                             student.section(u'_', 0, -2), heldReason(list, row)});
    }
    return reading;
}

} // namespace corvela::demo
