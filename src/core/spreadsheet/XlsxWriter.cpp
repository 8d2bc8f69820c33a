/*
 * Writes a MemTable to an .xlsx file with libxlsxwriter. writeXlsxSheet cleans the sheet name,
 * checks the table size and creates a workbook under a hidden temporary name in the target's
 * folder. It hands the sheet to writeSheet, which writes the heading row and then each non-null
 * value through writeValue. writeValue reports a display width for each value, and writeSheet
 * keeps the widest per column. The workbook is closed even after an error; the temporary file is
 * then removed on any error, or renamed over the target on success.
 */
#include "core/spreadsheet/XlsxWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <xlsxwriter.h>

namespace corvela::spreadsheet {

namespace {

constexpr int maxRows = 1048576;
constexpr int maxColumns = 16384;
// No column is set wider than 60 characters, however long its content.
constexpr double maxColumnWidth = 60;

// The formats are created by the workbook and passed around as plain pointers; they are used only
// before workbook_close.
struct Formats
{
    lxw_format* heading;
    lxw_format* whole;
    lxw_format* real;
    lxw_format* date;
};

Formats addFormats(lxw_workbook* book)
{
    Formats f{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book),
              workbook_add_format(book)};
    format_set_bold(f.heading);
    format_set_num_format(f.whole, "#,##0");
    // One decimal at least, and up to three when the value has them: 52.2 shows as 52,2 and
    // 7.25 as 7,25 under a Brazilian locale.
    format_set_num_format(f.real, "#,##0.0##");
    format_set_num_format(f.date, "dd/mm/yyyy");
    return f;
}

// Writes one value; `shown` gets about how many characters it shows, for the column width.
lxw_error writeValue(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, FieldType type,
                     const QVariant& value, const Formats& formats, qsizetype& shown)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        // Four thirds of the digit count leaves room for thousands separators: "1234567" has 7
        // characters and gets 9, as in "1.234.567".
        shown = value.toString().size() * 4 / 3;
        return worksheet_write_number(sheet, row, column, value.toDouble(), formats.whole);
    case FieldType::Float: {
        const double number = value.toDouble();
        // NaN and infinity leave the cell empty and shown at 0.
        if (!std::isfinite(number))
            return LXW_NO_ERROR;
        // 52.2 prints as "52.200", 6 characters, giving a width of 8.
        shown = QString::number(number, 'f', 3).size() * 4 / 3;
        return worksheet_write_number(sheet, row, column, number, formats.real);
    }
    case FieldType::Boolean:
        shown = 5;
        return worksheet_write_boolean(sheet, row, column, value.toBool(), nullptr);
    case FieldType::DateTime: {
        const QDateTime when = value.toDateTime();
        shown = 10;
        // Spreadsheet dates start in 1900; anything earlier can only be shown as text.
        if (when.date().year() < 1900)
            return worksheet_write_string(
                sheet, row, column, when.date().toString(QStringLiteral("dd/MM/yyyy")).toUtf8().constData(),
                nullptr);
        const QTime time = when.time();
        // Milliseconds become a fraction of the second: 12:30:15.500 gives second 15.5. The time
        // is kept in the cell even though the format shows only the date.
        lxw_datetime stamp{when.date().year(), when.date().month(), when.date().day(),
                           time.hour(),        time.minute(),       time.second() + time.msec() / 1000.0};
        return worksheet_write_datetime(sheet, row, column, &stamp, formats.date);
    }
    case FieldType::Text: {
        const QString text = value.toString();
        shown = text.size();
        return worksheet_write_string(sheet, row, column, text.toUtf8().constData(), nullptr);
    }
    case FieldType::Blob:
        break; // bytes have no place in a sheet
    }
    return LXW_NO_ERROR;
}

lxw_error writeSheet(lxw_worksheet* sheet, const MemTable& table, const Formats& formats)
{
    const QList<FieldDef>& fields = table.fields();
    std::vector<qsizetype> widths(fields.size());
    for (int c = 0; c < fields.size(); ++c) {
        // The heading starts at its name length plus 2, so "Cliente" starts at 9.
        widths[c] = fields.at(c).name.size() + 2; // bold is wider
        if (const lxw_error e = worksheet_write_string(
                sheet, 0, lxw_col_t(c), fields.at(c).name.toUtf8().constData(), formats.heading))
            return e;
    }
    // Records start at sheet row 1, under the heading row 0.
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < fields.size(); ++c) {
            // A null leaves the cell empty and does not widen the column.
            if (table.isNull(r, c))
                continue;
            qsizetype shown = 0;
            if (const lxw_error e = writeValue(sheet, lxw_row_t(r + 1), lxw_col_t(c), fields.at(c).type,
                                               table.value(r, c), formats, shown))
                return e;
            widths[c] = qMax(widths[c], shown);
        }
    }
    for (int c = 0; c < fields.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMin(double(widths[c]) + 1, maxColumnWidth),
                             nullptr);
    // Freezing one row keeps the heading in view while the records scroll.
    worksheet_freeze_panes(sheet, 1, 0);
    return LXW_NO_ERROR;
}

QString failed(const QString& path, const QString& why)
{
    return QStringLiteral("não grava a planilha ") + path + QStringLiteral(": ") + why;
}

} // namespace

Status writeXlsxSheet(const MemTable& table, const QString& path, const QString& sheetName)
{
    // Sheet names are at most 31 characters and cannot hold []:*?/\ .
    QString name = sheetName.isEmpty() ? QStringLiteral("Planilha1") : sheetName.left(31);
    // "Vendas/Mar" becomes "Vendas_Mar"; the 31-character cut runs first, so the replacement never
    // changes the length.
    for (const QChar refused : QStringLiteral("[]:*?/\\"))
        name.replace(refused, u'_');
    // Rows are checked with >= because the heading takes one sheet row, leaving room for 1048575
    // records.
    if (table.rowCount() >= maxRows || table.fieldCount() > maxColumns)
        return Status::failure(failed(path, QStringLiteral("tabela grande demais para uma planilha")));

    const QFileInfo target(path);
    // The random base-36 suffix keeps concurrent exports apart, and the leading dot hides the
    // file. Keeping it in the target's folder lets rename work within one file system.
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(target.fileName(), QString::number(QRandomGenerator::global()->generate64(), 36)));
    const QByteArray tempName = QFile::encodeName(temp);

    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book)
        return Status::failure(failed(path, QStringLiteral("sem memória")));
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.toUtf8().constData());
    const lxw_error written =
        sheet ? writeSheet(sheet, table, addFormats(book)) : LXW_ERROR_INVALID_SHEETNAME_CHARACTER;
    // Closing also frees the workbook, so it runs even when a value could not be written.
    const lxw_error closed = workbook_close(book);
    // A write error takes precedence over the close error, since it is what stopped the export.
    const lxw_error error = written ? written : closed;
    if (error) {
        // The temporary file may already exist in part, so it is removed on any failure.
        QFile::remove(temp);
        return Status::failure(failed(path, QString::fromUtf8(lxw_strerror(error))));
    }
    // rename() replaces the old file in one step; the reader of the folder sees the old or the new.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        // errno is read before QFile::remove, which could change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return Status::failure(failed(path, why));
    }
    return Status::success();
}

Status writeXlsx(const MemTable& table, const QString& path)
{
    return writeXlsxSheet(table, path, QString());
}

} // namespace corvela::spreadsheet
