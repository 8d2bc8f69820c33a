#pragma once

#include <QList>
#include <QString>

namespace corvela::local_schema {

// A secondary index: what is looked up in a table that other stations write at the same time,
// so that a statement locks the rows it touches rather than the whole table.
struct Index
{
    QString name;
    QString columns;
};

// A table the provisioning creates: its name, the column list of CREATE TABLE and its indexes.
struct Table
{
    QString name;
    QString columns;
    QList<Index> indexes = {};
};

// The main database: clients, logos, updates, defaults, reports and help.
const QList<Table>& mainTables();
// A client's data database: projects and web logins.
const QList<Table>& dataTables();

// CREATE TABLE for a table of a database whose name the caller has already validated.
QString createStatement(const QString& database, const Table& table);
// CREATE INDEX for a table made before the index was part of it.
QString createIndexStatement(const QString& database, const Table& table, const Index& index);

} // namespace corvela::local_schema
