/*
 * Loads, fits, stores and clears the per-sheet allocation table, which gives each question of a
 * sheet one row. A sheet letter is mapped to its 1-based number and checked against the open
 * project's sheet count; an allocation is read from the sheet's stored image and conformed to the
 * current layout. carregaAloca then fits it to the sheet's question count and writes it back
 * through gravaAloca when it was empty or resized. limpaTudo asks the operator first and then
 * rebuilds the allocation as Clear.
 */
#include "core/rules/Allocation.h"

#include "core/common/WinColour.h"
#include "core/memtable/MemTableImage.h"
#include "core/memtable/TableConform.h"
#include "core/notify/Notifier.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetSet.h"
#include "core/project/SheetTable.h"
#include "core/rules/RuleFields.h"

namespace corvela::rules {

namespace {

void appendQuestion(MemTable& allocation, int question)
{
    // A new question starts white and with no code, that is, outside every sector.
    const int row = allocation.appendRow();
    allocation.setValue(row, allocation_field::question, QString::number(question));
    allocation.setValue(row, allocation_field::paddedQuestion, paddedQuestion(question));
    allocation.setValue(row, allocation_field::colour, win_colour::White);
}

int sheetNumber(const project::SheetSet& sheets, QChar sheet)
{
    const int index = project::sheetIndex(sheet);
    // 0 means the letter names no sheet of the project; callers treat it as "no such sheet".
    return index >= 1 && index <= sheets.sheetCount() ? index : 0;
}

} // namespace

QString paddedQuestion(int question)
{
    // The width is a minimum: 7 gives "007", 1234 stays "1234".
    return QStringLiteral("%1").arg(question, 3, 10, QChar(u'0'));
}

QByteArray allocationImage(const MemTable& allocation)
{
    return memtable_image::write(allocation);
}

Result<MemTable> readAllocation(QByteArrayView image)
{
    // An empty image is not an error: it gives the bare layout.
    if (image.isEmpty())
        return allocationTableLayout();
    auto stored = memtable_image::read(image);
    if (!stored)
        return Result<MemTable>::failure(stored.error());
    // A stored image is passed through conformTo against the current layout instead of being used
    // directly.
    return conformTo(allocationTableLayout(), stored.value());
}

Result<MemTable> storedAllocation(const project::SheetSet& sheets, int sheet)
{
    auto stored = readAllocation(sheets.allocation(sheet));
    if (!stored)
        return Result<MemTable>::failure(QStringLiteral("alocação ilegível na folha ") +
                                         project::sheetLetter(sheet) + u' ' + stored.error());
    return stored;
}

bool fitAllocation(MemTable& allocation, QChar sheet, int questions)
{
    const int before = allocation.rowCount();
    // Appended numbers continue from the row count, so they assume the rows already hold questions
    // 1..before; 25 rows and 30 questions append 26 to 30.
    for (int question = before + 1; question <= questions; ++question)
        appendQuestion(allocation, question);
    // Rows are cut from the end down to index `questions`; 40 rows and 30 questions remove indexes
    // 39 to 30, and a negative count removes them all.
    for (int row = allocation.rowCount() - 1; row >= std::max(questions, 0); --row)
        allocation.removeRow(row);
    for (int row = 0; row < allocation.rowCount(); ++row) {
        allocation.setValue(row, allocation_field::level, QString(sheet));
        allocation.setValue(row, allocation_field::sheet, QString(sheet));
    }
    return allocation.rowCount() != before;
}

Result<MemTable> carregaAloca(project::SheetSet& sheets, AllocationPurpose purpose, QChar sheet)
{
    const int number = sheetNumber(sheets, sheet);
    if (number == 0)
        return Result<MemTable>::failure(QStringLiteral("folha inexistente ") + sheet);
    MemTable allocation = allocationTableLayout();
    // With Clear the stored image is never read, so an unreadable one cannot block clearing.
    if (purpose == AllocationPurpose::Load) {
        auto stored = storedAllocation(sheets, number);
        if (!stored)
            return stored;
        allocation = std::move(stored).value();
    }
    // Taken before the fit; with Clear the table starts from the bare layout, so it is always
    // stored back.
    const bool created = allocation.isEmpty();
    const bool resized = fitAllocation(allocation, sheet, sheets.questionCount(number));
    if (created || resized)
        gravaAloca(sheets, sheet, allocation);
    return allocation;
}

void gravaAloca(project::SheetSet& sheets, QChar sheet, const MemTable& allocation)
{
    const int number = sheetNumber(sheets, sheet);
    if (number > 0)
        sheets.setAllocation(number, allocationImage(allocation));
}

std::optional<MemTable> limpaTudo(project::SheetSet& sheets, QChar sheet, Notifier& notifier)
{
    const int number = sheetNumber(sheets, sheet);
    if (number == 0)
        return std::nullopt;
    // Sheet numbers are 1-based and rows of the sheet table 0-based.
    const QString name = sheets.table().text(number - 1, project::sheet_field::name);
    if (!notifier.pergunta(QStringLiteral("Atenção, este procedimento apagará a folha ") + name +
                           QStringLiteral("\ndeseja continuar?")))
        return std::nullopt;
    auto cleared = carregaAloca(sheets, AllocationPurpose::Clear, sheet);
    // A failure of carregaAloca also gives nothing, the same as a declined question.
    return cleared ? std::optional<MemTable>(std::move(cleared).value()) : std::nullopt;
}

} // namespace corvela::rules
