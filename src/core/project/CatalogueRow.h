#pragma once

#include <QList>
#include <QString>

class QSqlQuery;

namespace corvela::project {

inline constexpr const char* CatalogueTable = "wwwKelumprojeto";
inline constexpr const char* DeletedProjectsTable = "wwwKelumprojetoExcluido";

// The columns every catalogue query reads; the blobs stay behind until a screen needs them.
QString catalogueColumns();

// One project of the catalogue as the catalogue grid shows it.
struct CatalogueRow
{
    QString a;
    int id = 0;
    QString atv;
    QString cod;
    QString proj;
    QString projr;
    QString ano;
    QString descr;
    QString cadastro;
    QString grupo;
    QString conf;
    QString nfa;
    QString obs;
    QString fok;
    QString r;
    QString tp;
    QString orde;
    int fls = 0;
    int pontos = 0;
    QString nfac;
    QString nfau;
    int qta = 0;

    bool marked() const { return a == u"x"; }
    bool active() const { return atv == u"A"; }
};

// The rows of a query that selected catalogueColumns(), in its order.
QList<CatalogueRow> catalogueRows(QSqlQuery& query);

} // namespace corvela::project
