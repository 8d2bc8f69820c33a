/*
 * Builds, for one division case, how students spread over the values of each rule code, read from
 * the saved student table. computeDistribution collects the distinct rule codes with codesOf,
 * reads one whole value per student and code with studentValues, and counts how many students
 * share each value. The result has one code line per code, holding the mean, the deviation, the
 * code's frequency list stored as a table image, and the largest count found in any code.
 * Alongside it goes a separate value list per code, sorted ascending.
 */
#include "core/correction/distribution/Distribution.h"

#include "core/correction/distribution/ValueSpread.h"
#include "core/correction/distribution/WholeValue.h"
#include "core/data/SqlNames.h"
#include "core/memtable/MemTableImage.h"
#include "core/rules/RuleFields.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace corvela::correction {

namespace {

// One distinct rule code with the name and colour of the first rule row that carries it.
struct CodeRow
{
    QString code;
    QString name;
    int colour = 0;
};

// A code carried by several rows (a subject on two sheets) has one column, so one line.
QList<CodeRow> codesOf(const MemTable& rules)
{
    QList<CodeRow> codes;
    QStringList seen;
    for (int row = 0; row < rules.rowCount(); ++row) {
        const QString code = rules.text(row, rules::rule_field::code);
        // Rows with an empty code are skipped; a repeated code keeps the name and colour of its
        // first row.
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen.append(code);
        codes.append(
            {code, rules.text(row, rules::rule_field::name), rules.integer(row, rules::rule_field::colour)});
    }
    return codes;
}

// The filter of each level binds the division values of the case.
Result<QString> caseFilter(const QString& cs)
{
    // The whole exam reads every row, so the query gets no where clause and no bound value.
    if (cs == u"Ar")
        return QString();
    if (cs == u"Fr")
        return QStringLiteral(" where fr=?");
    if (cs == u"Gr")
        return QStringLiteral(" where fr=? and gr=?");
    if (cs == u"Sl")
        return QStringLiteral(" where fr=? and gr=? and sl=?");
    // An unknown level fails instead of falling back to reading the whole table.
    return Result<QString>::failure(QStringLiteral("nível de caso desconhecido: ") + cs);
}

// Every code's values, one list per code, students by points, best first.
Result<QList<QList<int>>> studentValues(const QSqlDatabase& results, const QString& table,
                                        const DistributionCase& theCase, const QList<CodeRow>& codes)
{
    using R = Result<QList<QList<int>>>;
    const auto filter = caseFilter(theCase.cs);
    if (!filter)
        return R::failure(filter.error());
    QSqlQuery query(results);
    query.setForwardOnly(true);
    // Equal points keep batch order, which `id` follows.
    if (!query.prepare(QStringLiteral("select * from ") + table + filter.value() +
                       QStringLiteral(" order by ptos desc, id")))
        return R::failure(table + QStringLiteral(": ") + query.lastError().text());
    const QStringList keys{theCase.fr, theCase.gr, theCase.sl};
    // The count of "?" in the filter decides how many of fr, gr and sl are bound, in that order:
    // "Gr" binds fr and gr, and "Ar" binds none.
    for (qsizetype i = 0; i < filter.value().count(u'?'); ++i)
        query.addBindValue(keys[i]);
    if (!query.exec())
        return R::failure(table + QStringLiteral(": ") + query.lastError().text());
    // A code without a column (a table saved before the code existed) reads as empty.
    const QSqlRecord record = query.record();
    // indexOf gives -1 for a missing column, which the loop below reads as 0.
    QList<int> columns;
    for (const CodeRow& code : codes)
        columns.append(record.indexOf(code.code));
    QList<QList<int>> values(codes.size());
    // Each student row appends one value to every code's list, so all lists have the same length:
    // the number of students.
    while (query.next()) {
        for (qsizetype c = 0; c < codes.size(); ++c)
            values[c].append(columns[c] < 0 ? 0 : wholeValue(query.value(columns[c]).toString()));
    }
    return values;
}

MemTable valueList(const QString& code, QList<int> values)
{
    // Sorting a copy leaves the caller's list, and so the frequency counts, untouched.
    std::sort(values.begin(), values.end());
    MemTable list = valueListLayout();
    list.reserveRows(int(values.size()));
    for (int v : values)
        list.appendRow({double(v), code});
    return list;
}

} // namespace

MemTable codeListLayout()
{
    return MemTable({{code_field::name.toString(), FieldType::Text, 20},
                     {code_field::code.toString(), FieldType::Text, 5},
                     {code_field::mean.toString(), FieldType::Integer},
                     {code_field::deviation.toString(), FieldType::Float},
                     {code_field::largest.toString(), FieldType::Integer},
                     {code_field::colour.toString(), FieldType::Integer},
                     {code_field::frequencies.toString(), FieldType::Blob}});
}

MemTable frequencyListLayout()
{
    return MemTable({{frequency_field::value.toString(), FieldType::Integer},
                     {frequency_field::count.toString(), FieldType::Integer}});
}

MemTable valueListLayout()
{
    return MemTable({{value_field::value.toString(), FieldType::Float},
                     {value_field::code.toString(), FieldType::Text, 4}});
}

Result<Distribution> computeDistribution(const QSqlDatabase& results, const QString& projr,
                                         const MemTable& rules, const DistributionCase& theCase)
{
    using R = Result<Distribution>;
    // A rule sheet with one row or none has no subjects to spread.
    if (rules.rowCount() <= 1)
        return R::failure(AllocateSubjectsNotice);
    const auto table = data::tableName(projr + QStringLiteral("_resu"));
    if (!table)
        return R::failure(table.error());
    const QList<CodeRow> codes = codesOf(rules);
    const auto values = studentValues(results, table.value(), theCase, codes);
    if (!values)
        return R::failure(values.error());
    // The guard keeps first() off an empty list; codes can be empty even with many rule rows when
    // every code is blank, and that case reports NoResultsNotice.
    const qsizetype students = codes.isEmpty() ? 0 : values.value().first().size();
    if (students == 0)
        return R::failure(NoResultsNotice);

    Distribution out;
    out.caption = theCase.divisoes + QStringLiteral("   Qta=") + QString::number(students);
    out.codes = codeListLayout();
    // The largest count over all codes, not per code, so that every chart uses one vertical scale.
    int largest = 0;
    for (qsizetype c = 0; c < codes.size(); ++c) {
        const QList<int>& own = values.value()[c];
        QMap<int, int> counts;
        // counts[v] starts at 0 on first use, so the values 75, 90, 75 give {75: 2, 90: 1} and
        // largest becomes 2.
        for (int v : own)
            largest = std::max(largest, ++counts[v]);
        MemTable frequencies = frequencyListLayout();
        // QMap iterates keys in ascending order, so the frequency list runs from the smallest
        // value up.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            frequencies.appendRow({it.key(), it.value()});
        const ValueSpread spread = spreadOf(own);
        // The largest field is left empty here because its value is only known once every code has
        // been counted.
        out.codes.appendRow({codes[c].name, codes[c].code, spread.mean, spread.deviation, QVariant(),
                             codes[c].colour, memtable_image::write(frequencies)});
        out.values.append(valueList(codes[c].code, own));
    }
    // With all codes counted, the same largest count is written into every code line.
    const int largestField = out.codes.fieldIndex(code_field::largest);
    for (int row = 0; row < out.codes.rowCount(); ++row)
        out.codes.setValue(row, largestField, largest);
    return out;
}

} // namespace corvela::correction
