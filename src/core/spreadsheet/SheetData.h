#pragma once

#include <QList>
#include <QStringList>

namespace corvela::spreadsheet {

// The first worksheet of a file as text, row by row, the way the importers see it. Every row keeps
// its place (an empty row is an empty list), so messages can name the file's own row numbers.
// Whole numbers read as their digits ("1234567", never "1234567.0"); other numbers with a "."
// decimal point; dates as dd/mm/yyyy; empty and missing cells as empty strings.
struct SheetData
{
    QList<QStringList> rows;

    QString cell(int row, int column) const
    {
        return row < rows.size() && column < rows.at(row).size() ? rows.at(row).at(column) : QString();
    }
};

} // namespace corvela::spreadsheet
