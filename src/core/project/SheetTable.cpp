/*
 * Builds, repairs and resizes the sheet table and converts keys between stored and screen form.
 * emptySheets and fitSheetCount share appendEmptySheet, which sets only letter, name and a zero
 * question count, leaving key, allocation and booklet empty. conformSheets maps a stored table
 * onto sheetTableLayout's columns.
 */
#include "core/project/SheetTable.h"

#include "core/memtable/TableConform.h"
#include "core/project/ProjectNames.h"

#include <algorithm>

namespace corvela::project {

MemTable sheetTableLayout()
{
    return MemTable({
        {sheet_field::letter.toString(), FieldType::Text, 1},
        {sheet_field::name.toString(), FieldType::Text, 10},
        {sheet_field::questions.toString(), FieldType::Integer},
        {sheet_field::key.toString(), FieldType::Text, MaxQuestions},
        {sheet_field::allocation.toString(), FieldType::Blob},
        {sheet_field::booklet.toString(), FieldType::Blob},
    });
}

namespace {

void appendEmptySheet(MemTable& sheets, const QString& projectName, int index)
{
    const int row = sheets.appendRow();
    sheets.setValue(row, sheet_field::letter, QString(sheetLetter(index)));
    sheets.setValue(row, sheet_field::name, sheetName(projectName, index));
    sheets.setValue(row, sheet_field::questions, 0);
}

} // namespace

MemTable emptySheets(const QString& projectName, int count)
{
    MemTable sheets = sheetTableLayout();
    for (int index = 1; index <= std::min(count, MaxSheets); ++index)
        appendEmptySheet(sheets, projectName, index);
    return sheets;
}

MemTable conformSheets(const MemTable& stored)
{
    return conformTo(sheetTableLayout(), stored);
}

bool fitSheetCount(MemTable& sheets, const QString& projectName, int count)
{
    count = std::clamp(count, 0, MaxSheets);
    if (sheets.rowCount() == count)
        return false;
    // Shrinking drops all existing rows rather than trimming them, so every key and booklet is
    // lost.
    if (sheets.rowCount() > count) {
        sheets = emptySheets(projectName, count);
        return true;
    }
    const int letterField = sheets.fieldIndex(sheet_field::letter);
    // Fills the lowest missing letters, appended at the end: with rows A and C and a count of 3, B
    // is found missing at index 2 and added after C.
    for (int index = 1; index <= MaxSheets && sheets.rowCount() < count; ++index)
        if (sheets.find(letterField, QString(sheetLetter(index))) < 0)
            appendEmptySheet(sheets, projectName, index);
    return true;
}

QString storedKey(const QString& key)
{
    qsizetype length = key.size();
    // Only spaces are trimmed: "AB  " gives "AB" (length 2), and an all-blank key gives an empty
    // string.
    while (length > 0 && key.at(length - 1) == u' ')
        --length;
    return key.left(length);
}

QString paddedKey(const QString& key, QChar fill)
{
    return key.left(MaxQuestions).leftJustified(MaxQuestions, fill);
}

int questionsForReading(int qta)
{
    return qta >= 3 && qta <= MaxQuestions ? qta : DefaultQuestions;
}

int stepSheet(int current, int delta, int count)
{
    const int next = current + delta;
    // Stepping back from sheet 1 stays on 1 rather than wrapping to the last; with 5 sheets, 5
    // plus 1 gives 1.
    if (next < 1)
        return 1;
    return next > count ? 1 : next;
}

} // namespace corvela::project
