#pragma once

#include "core/correction/CorrectionInput.h"
#include "core/correction/ResultTables.h"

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

// Three students of 5, 4 and 3 points over two sheets: in 30/70 the upper group is the first, the
// lower the other two. Per question (P, P3, P7):
//   A_1 everybody right              (100, 100, 100)  D 0
//   A_2 the two lower only           ( 67,   0, 100)  D -100 -> 0
//   A_3 the first only               ( 33, 100,   0)  D 100
//   A_4 the first two                ( 67, 100,  50)  D 50
//   B_1 annulled                     (100, 100, 100)  D 0
//   B_2 the first only               ( 33, 100,   0)  D 100
correction::CorrectionInput threeStudents(const QString& reference, const QString& folder);

// The rows of a saved result table in the order asked, every cell as text ("" for no value).
QList<QStringList> savedRows(const QString& folder, const QString& reference, correction::ResultTable table,
                             const QString& orderBy = {});

} // namespace corvela::test
