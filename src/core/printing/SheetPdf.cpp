/*
 * Runs a whole answer-sheet print to a PDF without a window. It finds the project in the
 * catalogue, opens the project's sheets and selects the requested one, and loads the stored form's
 * layout. It then opens the roster, fills a SheetPrintRequest, prepares a SheetPrint and hands
 * that print's sources and callbacks to the report preparer before writing the file. The first
 * step that fails ends the run with its message. The local SheetPrint stays alive until
 * prepareReport returns, because its callbacks refer to it.
 */
#include "core/printing/SheetPdf.h"

#include "core/config/Folders.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/printing/PrintRows.h"
#include "core/printing/SheetPrint.h"
#include "core/project/Catalogue.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetSet.h"
#include "core/report/LayoutJson.h"
#include "core/report/ReportExport.h"
#include "core/report/ReportPreparer.h"
#include "core/roster/RosterOpening.h"
#include "core/roster/RosterView.h"
#include "core/templates/TemplateStore.h"

namespace corvela::printing {

Result<SheetPdfOutcome> printSheetsToPdf(const InstallationContext& installation,
                                         templates::TemplateStore& store, const SheetPdfRequest& request)
{
    using Answer = Result<SheetPdfOutcome>;
    project::Catalogue catalogue(installation, folders::client(installation.clientCode()));
    // find returns a failure on a query error and an empty optional when no row has this
    // reference, so both cases are checked.
    auto row = catalogue.find(request.projr);
    if (!row)
        return Answer::failure(row.error());
    if (!row.value())
        return Answer::failure(QStringLiteral("projeto não encontrado: ") + request.projr);
    const project::CatalogueRow& project = *row.value();

    project::SheetSet sheets(installation);
    if (!sheets.abreFolhas(project.proj, project.projr))
        return Answer::failure(QStringLiteral("não abre folhas de ") + project.proj);
    // The selection reports no failure here, so reading currentLetter back is how an unknown
    // letter is caught.
    sheets.selecionaFolha(request.sheet);
    if (sheets.currentLetter() != request.sheet)
        return Answer::failure(QStringLiteral("folha não existe: ") + request.sheet);
    // These are the question counts of every sheet, in sheet order, so that firstQuestion can add
    // up the sheets before the current one. With counts {20, 15} and sheet 2 selected, sequential
    // numbering starts at 21.
    QList<int> counts;
    for (int sheet = 1; sheet <= sheets.sheetCount(); ++sheet)
        counts.append(sheets.questionCount(sheet));

    auto form = store.formInfo(request.form);
    if (!form)
        return Answer::failure(form.error());
    if (!form.value())
        return Answer::failure(QStringLiteral("Escolha Modelo..."));
    auto packed = store.pegaRelaWeb(form.value()->cod, form.value()->caso, form.value()->nome);
    if (!packed)
        return Answer::failure(QStringLiteral("não existe Formulário"));
    auto layout = report::parseLayout(packed.value());
    if (!layout)
        return Answer::failure(QStringLiteral("Problema para abrir formulário: ") + layout.error());

    // Blank sheets print no student, but their number grid follows the roster's digit count.
    roster::RosterView students(installation);
    const QString table = QStringLiteral("cad_") + project.cadastro;
    auto opened = roster::RosterOpener(installation).abreCadastro(table, roster::OpenMode::Full);
    if (!opened)
        return Answer::failure(opened.error());
    // Blank kinds leave the view without rows; SheetPrint::prepare then makes numbered rows of its
    // own and ignores the students pointer.
    if (!forms::isBlankKind(request.kind)) {
        if (Status shown = students.abre(opened.value().table, opened.value().columns); !shown)
            return Answer::failure(shown.error());
    }

    SheetPrintRequest print;
    print.kind = request.kind;
    print.form = *form.value();
    print.projectName = project.proj;
    print.title = project.descr.trimmed();
    print.school = request.school;
    print.booklets = project.fok == u"S";
    // The QR names the sheet by its batch column, which is how the reader finds where to save it.
    print.sheetName = project::sheetName(project.proj, sheets.currentSheet());
    print.letter = request.sheet;
    print.questionCount = sheets.currentQuestionCount();
    print.firstQuestion = firstQuestion(counts, sheets.currentSheet() - 1, request.sequential);
    // The request keeps only a pointer into the view, so students must live until prepare has
    // copied the rows.
    print.students = &students.rows();
    print.copies = request.copies;
    print.digitCount = opened.value().digits;
    print.testMarks = request.testMarks;
    auto prepared = SheetPrint::prepare(print, installation.notifier());
    // An empty error means the operator said no to the large-print question in
    // SheetPrint::prepare, so it is reported as a cancelled print.
    if (!prepared)
        return Answer::failure(prepared.error().isEmpty() ? QStringLiteral("impressão cancelada")
                                                          : prepared.error());
    SheetPrint sheetPrint = std::move(prepared.value());
    // An empty logo array gives a null image, and the "logo" picture then prints nothing.
    sheetPrint.setLogo(QImage::fromData(request.logo));
    auto pages = report::prepareReport(layout.value(), sheetPrint.sources(), sheetPrint.callbacks());
    if (!pages)
        return Answer::failure(pages.error());
    if (Status written =
            report::writePdf(pages.value(), request.output, QStringLiteral("Folha de respostas"));
        !written)
        return Answer::failure(written.error());
    // The na list follows the view's row order, which is also the page order here, because this
    // request leaves twoUpOrder off.
    SheetPdfOutcome outcome{pages.value().pageCount(), {}};
    if (!forms::isBlankKind(request.kind))
        for (int row = 0; row < students.rows().rowCount(); ++row)
            outcome.students.append(students.rows().text(row, u"na"));
    return outcome;
}

} // namespace corvela::printing
