#pragma once

#include "correction/CorrectionInput.h"
#include "correction/ResultTables.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace corvela::test {

// A rule row as the rule sheet stores it.
struct RuleLine
{
    QString level;
    QString code;
    QString members;
    QString formula;
    QString name = {};
    int colour = 0;
};

// A rule sheet with the stored columns, rows in the order given.
MemTable ruleSheet(const QList<RuleLine>& lines);

correction::SheetInput gradedSheet(QChar letter, const QString& key);

// A card of the batch; `answers` one string per sheet.
correction::CardInput card(const QString& na, const QStringList& answers, const QString& cad = {},
                           const QString& essay = {});

// The rows of a saved result table in the order asked, every cell as text ("" for no value).
QList<QStringList> savedRows(const QString& folder, const QString& reference, correction::ResultTable table,
                             const QString& orderBy = {});

} // namespace corvela::test
