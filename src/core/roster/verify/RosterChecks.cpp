/*
 * Read-only checks on a roster table, each producing a CheckReport of lines tagged with a Notice
 * level. Two shapes are shared: countCheck counts the rows matching a WHERE clause and, when there
 * are any, keeps that clause and its bindings in the report so the matching rows can be shown;
 * listReport puts a heading above found lines or gives a single "ok" line when nothing was found.
 * Every check first validates the table name with data::tableName and turns any query error into a
 * failure.
 */
#include "core/roster/verify/RosterChecks.h"

#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"
#include "core/notify/Notice.h"
#include "core/roster/verify/CpfCheck.h"

#include <QSqlQuery>

#include <functional>

namespace corvela::roster {

namespace {

// verificaNaRepetido puts this many repeated numbers on each report line.
constexpr int kNumbersPerLine = 6;

using Failure = Result<CheckReport>;

// `condition` is appended straight after the table name, so it must begin with a space and
// "where"; a query that yields no row counts as 0.
Result<int> countRows(data::DataModule& module, const QString& table, const QString& condition,
                      const QVariantList& bindings = {})
{
    auto query = module.exec(data::Role::Data,
                             QStringLiteral("SELECT count(*) as qta from ") + table + condition, bindings);
    if (!query)
        return Result<int>::failure(query.error());
    return query.value().next() ? query.value().value(0).toInt() : 0;
}

// The checks that count rows by a condition and show them when there are any.
Result<CheckReport> countCheck(data::DataModule& module, const QString& table, const QString& condition,
                               const QVariantList& bindings, const QString& allRight,
                               const std::function<QList<ReportLine>(int)>& problem)
{
    auto name = data::tableName(table);
    if (!name)
        return Failure::failure(name.error());
    auto count = countRows(module, name.value(), condition, bindings);
    if (!count)
        return Failure::failure(count.error());
    CheckReport report;
    if (count.value() == 0) {
        report.lines << ReportLine{allRight, Notice::Done};
        return report;
    }
    report.problem = true;
    report.lines = problem(count.value());
    report.rowsCondition = condition;
    report.rowsBindings = bindings;
    return report;
}

// The checks that list what they found under a heading line.
CheckReport listReport(const QString& allRight, const ReportLine& heading, const QList<ReportLine>& found)
{
    CheckReport report;
    if (found.isEmpty()) {
        report.lines << ReportLine{allRight, Notice::Done};
        return report;
    }
    report.problem = true;
    report.lines << heading << found;
    return report;
}

} // namespace

Result<CheckReport> verificaCpf(data::DataModule& module, const QString& table, const QString& countLabel)
{
    // A CPF that is null or shorter than two characters counts as missing; longer CPFs are judged
    // by verificaCpfDigitos.
    return countCheck(module, table, QStringLiteral(" where length(cpf)<2 or cpf is null"), {},
                      QStringLiteral("CPF esta ok"), [&](int n) {
                          return QList<ReportLine>{
                              {QStringLiteral("problemas com CPF: ") + QString::number(n) +
                                   QStringLiteral(" em ") + countLabel,
                               Notice::ActionNeeded},
                              {QStringLiteral("Edite a tabela para arrumar CPF"), Notice::ActionNeeded}};
                      });
}

Result<CheckReport> verificaNgi(data::DataModule& module, const QString& table, const QString& countLabel)
{
    return countCheck(module, table, QStringLiteral(" where length(ngi)<2 or ngi is null"), {},
                      QStringLiteral("ngi ok "), [&](int n) {
                          return QList<ReportLine>{{QStringLiteral("problemas com NGI: ") +
                                                        QString::number(n) + QStringLiteral(" em ") +
                                                        countLabel,
                                                    Notice::ActionNeeded}};
                      });
}

Result<CheckReport> verificaNaTamanho(data::DataModule& module, const QString& table, int digitCount)
{
    // `digitCount` is bound to the placeholder; a `na` of exactly "0" is never counted, whatever
    // its length.
    return countCheck(module, table, QStringLiteral(" where length(na)<>? and na<>'0' "), {digitCount},
                      QStringLiteral("na com quantidade de digitos ok"), [](int) {
                          return QList<ReportLine>{
                              {QStringLiteral("Atenção, existe na com quantidade de digitos diferentes"),
                               Notice::ActionNeeded}};
                      });
}

Result<CheckReport> verificaNaRepetido(data::DataModule& module, const QString& table)
{
    auto name = data::tableName(table);
    if (!name)
        return Failure::failure(name.error());
    auto query =
        module.exec(data::Role::Data, QStringLiteral("SELECT na from ") + name.value() +
                                          QStringLiteral(" GROUP BY na HAVING count(na)>1 order by na"));
    if (!query)
        return Failure::failure(query.error());
    QStringList numbers;
    while (query.value().next())
        numbers << query.value().value(0).toString();
    QList<ReportLine> lines;
    // Numbers go six per line, joined by two spaces; 14 repeated numbers make lines of 6, 6 and 2.
    for (qsizetype first = 0; first < numbers.size(); first += kNumbersPerLine)
        lines << ReportLine{numbers.mid(first, kNumbersPerLine).join(QStringLiteral("  ")), Notice::Error};
    return listReport(QStringLiteral("não existe repetidos :  ok"),
                      {QStringLiteral("Atenção, existe na ") + QString::number(numbers.size()) +
                           QStringLiteral(" repetidos"),
                       Notice::Error},
                      lines);
}

Result<CheckReport> verificaNgiRepetido(data::DataModule& module, const QString& table)
{
    auto name = data::tableName(table);
    if (!name)
        return Failure::failure(name.error());
    auto query = module.exec(data::Role::Data,
                             QStringLiteral("SELECT COUNT(*) AS contador,  ngi FROM ") + name.value() +
                                 QStringLiteral(" GROUP BY  ngi HAVING COUNT(*) > 1 order by ngi"));
    if (!query)
        return Failure::failure(query.error());
    QList<ReportLine> repeated;
    // Column 0 is the group count and column 1 the repeated `ngi`.
    while (query.value().next())
        repeated << ReportLine{QStringLiteral("ngi=") + query.value().value(1).toString() +
                                   QStringLiteral("   qta:") + query.value().value(0).toString(),
                               Notice::ActionNeeded};
    return listReport(QStringLiteral("não existe repetidos :  ok"),
                      {QStringLiteral("Atenção, existe ngi ") + QString::number(repeated.size()) +
                           QStringLiteral(" repetidos"),
                       Notice::ActionNeeded},
                      repeated);
}

Result<CheckReport> verificaCpfDigitos(data::DataModule& module, const QString& table)
{
    auto name = data::tableName(table);
    if (!name)
        return Failure::failure(name.error());
    // Only CPFs of two or more characters are tested, so the ones verificaCpf reports are not
    // repeated here; rows come in `na` order.
    auto query = module.exec(data::Role::Data, QStringLiteral("SELECT na, cpf from ") + name.value() +
                                                   QStringLiteral(" where length(cpf)>=2 order by na"));
    if (!query)
        return Failure::failure(query.error());
    QList<ReportLine> wrong;
    while (query.value().next()) {
        // The CPF is trimmed before cpfValid and is shown trimmed in the problem line.
        const QString cpf = query.value().value(1).toString().trimmed();
        if (!cpfValid(cpf))
            wrong << ReportLine{QStringLiteral("na=") + query.value().value(0).toString() +
                                    QStringLiteral("   cpf=") + cpf,
                                Notice::ActionNeeded};
    }
    return listReport(QStringLiteral("dígitos do CPF ok"),
                      {QStringLiteral("CPF com dígito verificador errado: ") + QString::number(wrong.size()),
                       Notice::ActionNeeded},
                      wrong);
}

} // namespace corvela::roster
