/*
 * Holds the table definitions of the main and data databases and turns them into MariaDB
 * statements. Each list is a function-local static that is built on the first call and returned by
 * reference, so every caller shares one copy. createStatement puts the index clauses inside CREATE
 * TABLE IF NOT EXISTS, which leaves an existing table as it is. createIndexStatement adds a single
 * index to such a table on its own.
 */
#include "core/local/LocalSchema.h"

namespace corvela::local_schema {

const QList<Table>& mainTables()
{
    // Each entry is a table name and its column text, which is placed as is inside the parentheses
    // of CREATE TABLE. None of these tables has a secondary index.
    static const QList<Table> tables{
        {QStringLiteral("KelumclienteOn"),
         QStringLiteral(
             "cod varchar(5) NOT NULL PRIMARY KEY, nome varchar(100), atv varchar(1), caso varchar(10), "
             "v varchar(1), grupo varchar(50), `server` blob, bole blob, nfa varchar(10)")},
        {QStringLiteral("logo"),
         QStringLiteral("cod varchar(5) NOT NULL PRIMARY KEY, nfap varchar(10), nfar varchar(10), "
                        "logopagina mediumblob, logorela mediumblob")},
        {QStringLiteral("upd"),
         QStringLiteral(
             "nome varchar(30) NOT NULL PRIMARY KEY, ver varchar(20), nfa varchar(10), massa longblob")},
        {QStringLiteral("padrao"),
         QStringLiteral(
             "ref varchar(30) NOT NULL PRIMARY KEY, descr varchar(100), nfa varchar(10), massa longblob")},
        {QStringLiteral("relatoriosON"),
         QStringLiteral(
             "id int NOT NULL AUTO_INCREMENT PRIMARY KEY, cod varchar(10), caso varchar(10), "
             "nome varchar(60), tp varchar(10), ref varchar(30), mx int, b varchar(1), t varchar(1), "
             "pp varchar(2), relatorio text, nfa varchar(10), massa longblob")},
        {QStringLiteral("Help"),
         QStringLiteral("id int NOT NULL AUTO_INCREMENT PRIMARY KEY, grupo varchar(10), item varchar(10), "
                        "titulo varchar(100), w int, h int, tp varchar(5), nfa varchar(10), hpdf longblob")},
    };
    return tables;
}

const QList<Table>& dataTables()
{
    // wwwKelumprojeto carries one index, named projr, on the column projr. wwwLogin has none.
    static const QList<Table> tables{
        {QStringLiteral("wwwKelumprojeto"),
         QStringLiteral(
             // nfa holds the server's time as text ("yyyy-mm-dd hh:mm:ss"), not a short stamp.
             "a varchar(1), id int NOT NULL AUTO_INCREMENT PRIMARY KEY, atv varchar(1), cod varchar(5), "
             "proj varchar(8), projr varchar(30), ano varchar(4), descr text, cadastro varchar(40), "
             "grupo varchar(10), conf varchar(10), nfa varchar(30), obs text, fok varchar(1), r varchar(1), "
             "tp varchar(5), orde varchar(10), fls varchar(10), pontos int, nfac varchar(10), nfau "
             "varchar(10), "
             "qta int, folhas longblob, regra longblob, aloca longblob"),
         {{QStringLiteral("projr"), QStringLiteral("projr")}}},
        {QStringLiteral("wwwLogin"),
         QStringLiteral(
             "id int NOT NULL AUTO_INCREMENT PRIMARY KEY, a varchar(1), cs varchar(1), login varchar(30), "
             "senha varchar(15), nfa varchar(10), massa blob")},
    };
    return tables;
}

QString createStatement(const QString& database, const Table& table)
{
    QString columns = table.columns;
    // Example: wwwKelumprojeto gives its column text followed by ", KEY `projr` (projr)". A table
    // with no indexes keeps its columns unchanged.
    for (const Index& index : table.indexes)
        columns += QStringLiteral(", KEY `%1` (%2)").arg(index.name, index.columns);
    // The database and table names are wrapped in backquotes as given. Every table gets InnoDB and
    // utf8mb4 with the utf8mb4_general_ci collation.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS `%1`.`%2` (%3) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 "
                          "COLLATE=utf8mb4_general_ci")
        .arg(database, table.name, columns);
}

QString createIndexStatement(const QString& database, const Table& table, const Index& index)
{
    // Unlike CREATE TABLE IF NOT EXISTS, this statement has no existence guard, so MariaDB rejects
    // it on a table that already has an index of that name.
    return QStringLiteral("CREATE INDEX `%1` ON `%2`.`%3` (%4)")
        .arg(index.name, database, table.name, index.columns);
}

} // namespace corvela::local_schema
