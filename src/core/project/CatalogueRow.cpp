/*
 * Reads catalogue rows out of an executed query by column name, so the select must name the
 * columns catalogueColumns lists. id, fls, pontos and qta come back as ints and every other column
 * as text.
 */
#include "core/project/CatalogueRow.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace corvela::project {

QString catalogueColumns()
{
    // catalogueRows reads by these names, so a column dropped from this list gives an empty or
    // zero field, not an error.
    return QStringLiteral("a,id,atv,cod,proj,projr,ano,descr,cadastro,grupo,conf,nfa,obs,fok,r,tp,orde,fls,"
                          "pontos,nfac,nfau,qta");
}

QList<CatalogueRow> catalogueRows(QSqlQuery& query)
{
    QList<CatalogueRow> rows;
    // next() starts before the first row, so the caller must hand over a query that has run but
    // has not been stepped. Rows already passed are not read.
    while (query.next()) {
        const QSqlRecord record = query.record();
        const auto text = [&](const char* column) { return record.value(QLatin1String(column)).toString(); };
        // Numbers the database cannot give as numbers (an empty text, say) count as 0.
        const auto number = [&](const char* column) { return record.value(QLatin1String(column)).toInt(); };
        CatalogueRow row;
        row.a = text("a");
        row.id = number("id");
        row.atv = text("atv");
        row.cod = text("cod");
        row.proj = text("proj");
        row.projr = text("projr");
        row.ano = text("ano");
        row.descr = text("descr");
        row.cadastro = text("cadastro");
        row.grupo = text("grupo");
        row.conf = text("conf");
        row.nfa = text("nfa");
        row.obs = text("obs");
        row.fok = text("fok");
        row.r = text("r");
        row.tp = text("tp");
        row.orde = text("orde");
        row.fls = number("fls");
        row.pontos = number("pontos");
        row.nfac = text("nfac");
        row.nfau = text("nfau");
        row.qta = number("qta");
        rows.append(row);
    }
    return rows;
}

} // namespace corvela::project
