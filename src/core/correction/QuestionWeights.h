#pragma once

#include "core/common/Result.h"
#include "core/correction/CorrectionInput.h"
#include "core/memtable/MemTable.h"
#include "core/report/PreparedReport.h"
#include "core/report/ReportLayout.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace corvela::correction {

inline const QString CorrectFirstNotice = QStringLiteral("corrigir primeiro");
inline const QString QuestionWeightTitle = QStringLiteral("Tabela de valores de questão para calculo de TRI");
// The data source the built-in layout binds its lines to.
inline const QString QuestionWeightSource = QStringLiteral("pesos");

// The weight list: `questao` (text 10, "A_12") and `valor` (whole number).
MemTable questionWeightList();

// The weight of every question of every sheet, in sheet order, from the whole exam's three rows of
// the saved group table (`<projr>_coord` open on `db`), with the discrimination counted twice.
// CorrectFirstNotice when the table has no rows or lacks a question of the sheets.
Result<MemTable> questionWeightTable(const QSqlDatabase& db, const QString& projr,
                                     const QList<SheetInput>& sheets, bool byDiscrimination);

// The same from the group table a run saved in `folder`; CorrectFirstNotice when none was saved.
Result<MemTable> savedQuestionWeights(const QString& folder, const QString& projr,
                                      const QList<SheetInput>& sheets, bool byDiscrimination);

// The sum of the list's weights.
qint64 questionWeightTotal(const MemTable& weights);

// The layout the system carries for the weight table.
Result<report::ReportLayout> questionWeightLayout();

// One line per question, "A_1=425", and "total=" with the sum under them. The report asks [TOTAL].
Result<report::PreparedReport> prepareQuestionWeightReport(const MemTable& weights);

} // namespace corvela::correction
