#pragma once

#include "core/common/Result.h"
#include "core/forms/SheetPayload.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvela {
class InstallationContext;
namespace templates {
class TemplateStore;
}
} // namespace corvela

namespace corvela::printing {

// A print of answer sheets without the window: the technicians' and the scripts' way.
struct SheetPdfRequest
{
    QString projr;      // the project's reference name
    QChar sheet = u'A'; // sheet letter
    QString form;       // the form's name in the template store
    forms::PrintKind kind = forms::PrintKind::Personalised;
    bool sequential = false;
    bool testMarks = false;
    int copies = 1;
    QString output;  // the PDF file
    QString school;  // the client's name, in the head
    QByteArray logo; // the client's report logo, as stored; none prints no logo
};

struct SheetPdfOutcome
{
    int pages = 0;
    // A personalised print: the number (`na`) of each page's student, in page order.
    QStringList students;
};

// Prints the sheets of a project's roster (active students, by name) on a stored form into a PDF.
Result<SheetPdfOutcome> printSheetsToPdf(const InstallationContext& installation,
                                         templates::TemplateStore& store, const SheetPdfRequest& request);

} // namespace corvela::printing
