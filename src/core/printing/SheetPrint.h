#pragma once

#include "core/common/Result.h"
#include "core/forms/SheetPayload.h"
#include "core/memtable/MemTable.h"
#include "core/report/ReportData.h"
#include "core/templates/TemplateStore.h"

#include <QImage>
#include <QString>

#include <functional>

namespace corvela {
class Notifier;
}

namespace corvela::printing {

// The most copies of a blank sheet one print makes: the print panel's largest choice.
inline constexpr int kMaxCopies = 100;

// What the operator chose on the print panel.
struct SheetPrintRequest
{
    forms::PrintKind kind = forms::PrintKind::Personalised;
    templates::FormInfo form;
    QString projectName; // empty when printing without a project
    QString title;       // the exam's title in the head; the project's name when empty
    QString school;      // the client's name, beside its logo
    // A project without booklets leaves the form's booklet row off the sheet.
    bool booklets = true;
    QString sheetName; // the sheet's batch column; empty without a project
    QChar letter;
    int questionCount = 0; // the panel's count; a wholly blank sheet prints the form's maximum
    int firstQuestion = 1;
    // The roster rows on screen, in their order; personalised kinds print one sheet each.
    const MemTable* students = nullptr;
    int copies = 1; // blank kinds, from 1 to kMaxCopies
    // Blank sheets show as many number columns as the roster's numbers have; 0 shows them all.
    int digitCount = 0;
    QString headMessage;
    bool testMarks = false;
    bool twoUpOrder = false; // A5 sheets stacked in roster order once cut
};

// The data a sheet form is printed with: the question rows, the students, and the answers to the
// form's variables and pictures for the student being printed.
class SheetPrint
{
public:
    // Personalised prints of many sheets ask first; a "no" gives a failure with an empty message.
    static Result<SheetPrint> prepare(const SheetPrintRequest& request, Notifier& notifier);

    static QString questionSource() { return QStringLiteral("XDBq"); }
    static QString studentSource() { return QStringLiteral("XCADA"); }
    const MemTable& questions() const { return m_questions; }
    const MemTable& students() const { return m_students; }

    // The student the report is printing, so that variables and pictures answer for them.
    void setStudent(int row) { m_student = row; }
    QString value(const QString& name) const;
    QImage picture(const QString& objectName) const;
    // The installation's logo, for the "logo" picture.
    void setLogo(const QImage& logo) { m_logo = logo; }
    // What the form's report reads: its two tables, and answers that follow the student printed.
    // The callbacks refer to this object, which must outlive the preparation.
    report::DataSources sources() const;
    report::ReportCallbacks callbacks();
    // Test marks draw a random alternative; tests give their own dice.
    void setDice(std::function<int()> dice) { m_dice = std::move(dice); }

private:
    explicit SheetPrint(SheetPrintRequest request);
    QString studentClass() const;

    SheetPrintRequest m_request;
    MemTable m_questions;
    MemTable m_students;
    int m_student = 0;
    QImage m_logo;
    std::function<int()> m_dice;
};

} // namespace corvela::printing
