/*
 * Turns the whole-exam rows of a saved group table into one weight per question and prepares the
 * report that lists them. savedQuestionWeights checks that the group file exists, attaches it on a
 * named in-memory connection through openResultTables, hands that connection to
 * questionWeightTable and then drops the connection. questionWeightTable reads the first three
 * rows in rowid order, rounds each question's three percentages and passes them to questionWeight.
 * prepareQuestionWeightReport sums the list with questionWeightTotal and gives both the list and
 * the total to the built-in layout.
 */
#include "core/correction/QuestionWeights.h"

#include "core/correction/ItemResponse.h"
#include "core/correction/QuestionStatistics.h"
#include "core/correction/ResultTables.h"
#include "core/data/SqlNames.h"
#include "core/report/BuiltInLayouts.h"
#include "core/report/ReportPreparer.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <cmath>

namespace corvela::correction {

namespace {

// Each call to savedQuestionWeights removes this connection again, so the same name can serve the
// next call.
const QString WeightsConnection = QStringLiteral("pesos_tri");
// The weight table counts the discrimination twice, the students' scores three times.
constexpr int DiscriminationFactor = 2;
// The whole exam, its upper group and its lower group are the first rows a run writes.
constexpr int WholeExamRows = 3;

} // namespace

MemTable questionWeightList()
{
    return MemTable(
        {{QStringLiteral("questao"), FieldType::Text, 10}, {QStringLiteral("valor"), FieldType::Integer}});
}

Result<MemTable> questionWeightTable(const QSqlDatabase& db, const QString& projr,
                                     const QList<SheetInput>& sheets, bool byDiscrimination)
{
    // The name goes through data::tableName before it is spliced into the query text, and that
    // call's error is returned unchanged.
    const auto table = data::tableName(resultTableName(projr, ResultTable::Groups));
    if (!table)
        return Result<MemTable>::failure(table.error());
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM ") + table.value() +
                    QStringLiteral(" ORDER BY rowid LIMIT ") + QString::number(WholeExamRows)))
        return Result<MemTable>::failure(query.lastError().text());

    // Rows a run did not write count 0, as they do for the students' scores.
    std::array<QSqlRecord, WholeExamRows> rows;
    // found stops at three rows. Slots past found keep an empty QSqlRecord, whose value() gives an
    // invalid QVariant that reads as 0.
    int found = 0;
    while (found < WholeExamRows && query.next())
        rows[found++] = query.record();
    // An empty table means no run was saved, which is reported as the same notice as a missing
    // file.
    if (found == 0)
        return Result<MemTable>::failure(CorrectFirstNotice);
    // Rounds half away from zero, so a stored 52.5 gives 53 and 49.4 gives 49.
    const auto percent = [&rows](int row, int column) {
        // The run stores whole percentages as reals.
        return int(std::lround(rows[row].value(column).toDouble()));
    };

    MemTable weights = questionWeightList();
    for (const QuestionList::Question& q : listQuestions(sheets).questions) {
        // The column index is found in row 0 only and reused for rows 1 and 2. This works because
        // all three rows come from the same query.
        const int column = rows[0].indexOf(q.name);
        // A sheet that grew since the run has no figures yet: the run must be made again.
        if (column < 0)
            return Result<MemTable>::failure(CorrectFirstNotice);
        // The arguments are the whole exam's percentage, then the upper group's, then the lower
        // group's.
        const qint64 weight = questionWeight(percent(0, column), percent(1, column), percent(2, column),
                                             byDiscrimination, DiscriminationFactor);
        weights.appendRow({q.name, weight});
    }
    return weights;
}

Result<MemTable> savedQuestionWeights(const QString& folder, const QString& projr,
                                      const QList<SheetInput>& sheets, bool byDiscrimination)
{
    if (!QFile::exists(resultFile(folder, projr, ResultTable::Groups)))
        return Result<MemTable>::failure(CorrectFirstNotice);
    // The QSqlDatabase copy lives only inside the lambda, so no handle still refers to the
    // connection when removeDatabase runs.
    auto weights = [&]() -> Result<MemTable> {
        const auto db = openResultTables(WeightsConnection, folder, projr, {ResultTable::Groups});
        if (!db)
            return Result<MemTable>::failure(db.error());
        return questionWeightTable(db.value(), projr, sheets, byDiscrimination);
    }();
    // Runs on success and on failure, so a failed open still frees the connection name.
    QSqlDatabase::removeDatabase(WeightsConnection);
    return weights;
}

qint64 questionWeightTotal(const MemTable& weights)
{
    qint64 total = 0;
    // A sum of zero rows gives 0.
    for (int row = 0; row < weights.rowCount(); ++row)
        total += weights.value(row, u"valor").toLongLong();
    return total;
}

Result<report::ReportLayout> questionWeightLayout()
{
    return report::builtInLayout(QStringLiteral("pesos-tri.json"));
}

Result<report::PreparedReport> prepareQuestionWeightReport(const MemTable& weights)
{
    const auto layout = questionWeightLayout();
    if (!layout)
        return Result<report::PreparedReport>::failure(layout.error());
    const QString total = QString::number(questionWeightTotal(weights));
    report::ReportCallbacks callbacks;
    // Any field name other than TOTAL gets ".". total is captured by reference, so the callbacks
    // are valid only during prepareReport.
    callbacks.value = [&total](const QString& name) {
        return name == u"TOTAL" ? total : QStringLiteral(".");
    };
    // The source holds the address of weights, which must outlive this call.
    return report::prepareReport(layout.value(), {{QuestionWeightSource, &weights}}, callbacks);
}

} // namespace corvela::correction
