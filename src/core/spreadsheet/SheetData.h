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

    // Places a cell the way the readers build a sheet: rows and cells in between are filled empty,
    // and an empty text never leaves trailing empty cells or rows behind, so the same sheet reads
    // the same from every file format.
    void setCell(int row, int column, const QString& text)
    {
        if (text.isEmpty()) {
            clearCell(row, column);
            return;
        }
        if (rows.size() <= row)
            rows.resize(row + 1);
        QStringList& cells = rows[row];
        if (cells.size() <= column)
            cells.resize(column + 1);
        cells[column] = text;
    }

private:
    void clearCell(int row, int column)
    {
        if (row >= rows.size() || column >= rows.at(row).size())
            return;
        QStringList& cells = rows[row];
        cells[column].clear();
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        while (!rows.isEmpty() && rows.constLast().isEmpty())
            rows.removeLast();
    }
};

} // namespace corvela::spreadsheet
