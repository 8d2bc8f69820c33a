/*
 * Builds correction inputs for tests: rule sheets, answer sheets with their keys, students' cards
 * and a ready three-student batch, and reads back saved result tables. threeStudents combines the
 * other builders into one CorrectionInput that is then passed to the correction code. savedRows
 * opens the result tables under its own named connection, reads one of them as text and closes
 * that connection again.
 */
#include "CorrectionFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace corvela::test {

MemTable ruleSheet(const QList<RuleLine>& lines)
{
    MemTable rules({{QStringLiteral("nv"), FieldType::Text, 1},
                    {QStringLiteral("id"), FieldType::Integer},
                    {QStringLiteral("cod"), FieldType::Text, 4},
                    {QStringLiteral("desc"), FieldType::Text, 30},
                    {QStringLiteral("cor"), FieldType::Integer},
                    {QStringLiteral("ti_e"), FieldType::Boolean},
                    {QStringLiteral("elementos"), FieldType::Text, 1000},
                    {QStringLiteral("formula"), FieldType::Text, 100}});
    // Ids run from 1 in the order given, e.g. the third line gets id 3.
    int id = 0;
    for (const RuleLine& line : lines)
        rules.appendRow({line.level, ++id, line.code, line.name.isEmpty() ? line.code : line.name,
                         line.colour, false, line.members, line.formula});
    return rules;
}

correction::SheetInput gradedSheet(QChar letter, const QString& key)
{
    correction::SheetInput sheet;
    sheet.letter = letter;
    // The column is derived from the letter, e.g. 'A' gives "Prova_A", and the question count is
    // the key length, e.g. "ABCD" gives 4.
    sheet.column = QStringLiteral("Prova_") + letter;
    sheet.questions = int(key.size());
    sheet.key = key;
    return sheet;
}

correction::CardInput card(const QString& na, const QStringList& answers, const QString& cad,
                           const QString& essay)
{
    correction::CardInput c;
    c.na = na;
    // ngi is derived from na, e.g. "1" gives "g1".
    c.ngi = QStringLiteral("g") + na;
    c.cad = cad;
    c.answers = answers;
    c.essay = essay;
    return c;
}

correction::CorrectionInput threeStudents(const QString& reference, const QString& folder)
{
    correction::CorrectionInput input;
    input.projr = reference;
    input.points = 6;
    input.folder = folder;
    input.sheets = {gradedSheet(u'A', QStringLiteral("ABCD")), gradedSheet(u'B', QStringLiteral("+D"))};
    input.rules = ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("MAT-CIE")},
                             {QStringLiteral("A"), QStringLiteral("MAT"), QStringLiteral("1-2-3-4")},
                             {QStringLiteral("B"), QStringLiteral("CIE"), QStringLiteral("1-2")}});
    input.cards = {card(QStringLiteral("1"), {QStringLiteral("ACCD"), QStringLiteral("AD")}),
                   card(QStringLiteral("2"), {QStringLiteral("ABAD"), QStringLiteral("CE")}),
                   card(QStringLiteral("3"), {QStringLiteral("ABBA"), QStringLiteral("EC")})};
    return input;
}

QList<QStringList> savedRows(const QString& folder, const QString& reference, correction::ResultTable table,
                             const QString& orderBy)
{
    QList<QStringList> rows;
    const QString connection = QStringLiteral("saved_rows");
    {
        auto db = correction::openResultTables(connection, folder, reference, {table});
        if (!db)
            return rows;
        QSqlQuery query(db.value());
        QString sql = QStringLiteral("SELECT * FROM ") + correction::resultTableName(reference, table);
        // The ORDER BY text is appended as given, so it must be valid SQL for the table.
        if (!orderBy.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + orderBy;
        // A failed query yields no rows, so the caller sees an empty list.
        query.exec(sql);
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i)
                cells << query.value(i).toString();
            rows << cells;
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

} // namespace corvela::test
