#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvela::test {

// Writes genuine legacy .xls workbooks for reader tests: a compound file whose one "Workbook"
// stream holds BIFF8 records (BOF, CODEPAGE, BOUNDSHEET, SST, EOF, then per sheet BOF,
// DIMENSIONS, the cells, EOF). Cells go to the sheet begun last; the first sheet is begun by the
// constructor. No formats are written, so every cell has the default style.
class XlsFixture
{
public:
    explicit XlsFixture(const QString& firstSheet = QStringLiteral("Sheet1"));

    void beginSheet(const QString& name);

    // Text through the shared string table (LABELSST).
    void addSharedText(int row, int column, const QString& text);
    // Text held in the cell record itself (LABEL).
    void addText(int row, int column, const QString& text);
    // An 8-byte floating-point number (NUMBER).
    void addNumber(int row, int column, double value);
    // A compact number (RK): a 30-bit whole number, optionally meaning hundredths of it.
    void addRkInteger(int row, int column, qint32 value, bool hundredths = false);
    // A compact number (RK) keeping the top 30 bits of a double; the rest of it must be zero.
    void addRkDouble(int row, int column, double value);

    // The BIFF8 "Workbook" stream, padded to at least 4096 bytes so it never goes to a mini stream.
    QByteArray workbookStream() const;
    // The whole compound file.
    QByteArray fileBytes() const;
    bool save(const QString& path) const;

private:
    struct Cell
    {
        int row;
        int column;
        quint16 type;
        QByteArray payload; // the record body after row, column and style
    };
    struct Sheet
    {
        QString name;
        QList<Cell> cells;
    };

    void add(int row, int column, quint16 type, const QByteArray& payload);
    QByteArray sheetSubstream(const Sheet& sheet) const;
    QByteArray sharedStringRecords() const;

    QList<Sheet> m_sheets;
    QStringList m_sharedStrings;
    int m_sharedReferences = 0;
};

} // namespace corvela::test
