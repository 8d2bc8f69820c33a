/*
 * Maps catalogue rows to and from SQL: the written column list, an insert with one positional
 * placeholder per column, the values bound in that same order, and rows read back from a query by
 * column name. writtenColumns and rowValues must list the fields in the same order, because the
 * insert binds by position.
 */
#include "core/subjects/SubjectRow.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace corvela::subjects {

QStringList writtenColumns()
{
    return {QStringLiteral("c"),    QStringLiteral("setor"), QStringLiteral("vs"),
            QStringLiteral("codM"), QStringLiteral("codS"),  QStringLiteral("nomecurto"),
            QStringLiteral("cor"),  QStringLiteral("nome")};
}

QString insertStatement()
{
    const QStringList columns = writtenColumns();
    // Gives "insert into materia (c,setor,vs,codM,codS,nomecurto,cor,nome) values
    // (?,?,?,?,?,?,?,?)".
    return QStringLiteral("insert into materia (") + columns.join(u',') + QStringLiteral(") values (") +
           QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
}

QVariantList rowValues(const SubjectRow& row)
{
    // Same order as writtenColumns. `id` is left out; the database assigns it.
    return {row.c, row.setor, row.vs, row.codM, row.codS, row.nomecurto, row.cor, row.nome};
}

QList<SubjectRow> subjectRows(QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    // Positions looked up once: the queries read "select *", whose column order the table decides.
    const int id = record.indexOf(QStringLiteral("id"));
    const int c = record.indexOf(QStringLiteral("c"));
    const int setor = record.indexOf(QStringLiteral("setor"));
    const int vs = record.indexOf(QStringLiteral("vs"));
    const int codM = record.indexOf(QStringLiteral("codM"));
    const int codS = record.indexOf(QStringLiteral("codS"));
    const int nomecurto = record.indexOf(QStringLiteral("nomecurto"));
    const int cor = record.indexOf(QStringLiteral("cor"));
    const int nome = record.indexOf(QStringLiteral("nome"));
    QList<SubjectRow> rows;
    // A column missing from the result has index -1, and QSqlQuery::value(-1) gives an invalid
    // QVariant, so that field reads as an empty text or 0.
    while (query.next()) {
        rows.append(SubjectRow{
            query.value(id).toInt(), query.value(c).toString(), query.value(setor).toString(),
            query.value(vs).toString(), query.value(codM).toString(), query.value(codS).toString(),
            query.value(nomecurto).toString(), query.value(cor).toInt(), query.value(nome).toString()});
    }
    return rows;
}

} // namespace corvela::subjects
