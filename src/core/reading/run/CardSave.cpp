/*
 * Turns a read sheet into a batch card entry and writes it through the card writer. The student's
 * number joins the batch numbers only after the write succeeds, so a failed write leaves those
 * numbers untouched.
 */
#include "core/reading/run/CardSave.h"

namespace corvela::reading {

batch::CardEntry cardEntry(const SheetReading& reading, const ModuleSheet& sheet)
{
    const Identification& student = reading.student;
    batch::CardEntry entry;
    entry.na = student.number;
    entry.ngi = student.ngi;
    entry.fr = student.fr;
    entry.gr = student.gr;
    entry.sl = student.sl;
    entry.sheet = sheet.index;
    // Booklets past 9 take two digits; the booklet map has room for the first one only.
    const QString& booklet = reading.marks.booklet;
    entry.booklet = sheet.bookletCheck && !booklet.isEmpty() ? booklet.front() : QChar(u'0');
    entry.questionCount = sheet.questionCount;
    entry.essay = sheet.essay;
    // An essay sheet stores the marks' points in the answers field; any other sheet stores the
    // marked answers.
    entry.answers = sheet.essay ? reading.marks.points : reading.marks.answers;
    entry.manual = false;
    return entry;
}

Result<batch::SavedCard> salvaCartao(const SheetReading& reading, const ModuleSheet& sheet,
                                     batch::CardWriter& writer, BatchNumbers& numbers)
{
    auto saved = writer.gravaCartao(cardEntry(reading, sheet));
    if (saved)
        numbers.add(reading.student.number);
    return saved;
}

} // namespace corvela::reading
