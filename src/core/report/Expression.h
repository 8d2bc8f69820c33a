#pragma once

#include "core/report/ReportData.h"

#include <QHash>

namespace corvela::report {

// The text of report objects: literal text with [NAME] (a variable), [source.field] (the field of the
// source's current row) and [source.field#n] (row n, 1-based). [PAGE] and [PAGES] are the page
// number and page count, left as placeholders that the pages fill in once they are known.
class Expression
{
public:
    static constexpr QChar kPageNumber = QChar(0xE000);
    static constexpr QChar kPageCount = QChar(0xE001);

    Expression(const DataSources& sources, std::function<QString(const QString&)> variable,
               std::function<void(const QString&, int)> rowChanged = {});

    const MemTable* table(const QString& source) const;
    // The row [source.field] reads; the first row until a band moves it.
    int currentRow(const QString& source) const;
    void setCurrentRow(const QString& source, int row);

    QString evaluate(const QString& expression) const;
    // An empty expression is true; otherwise the value must be non-empty and not "0" or "false".
    bool isTrue(const QString& expression) const;

private:
    QString resolve(const QString& token) const;

    QHash<QString, const MemTable*> m_tables;
    QHash<QString, int> m_rows;
    std::function<QString(const QString&)> m_variable;
    std::function<void(const QString&, int)> m_rowChanged;
};

} // namespace corvela::report
