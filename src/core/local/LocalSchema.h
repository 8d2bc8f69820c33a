#pragma once

#include <QList>
#include <QString>

namespace corvela::local_schema {

// A table the provisioning creates: its name and the column list of CREATE TABLE.
struct Table
{
    QString name;
    QString columns;
};

// The main database: clients, logos, updates, defaults, reports and help.
const QList<Table>& mainTables();
// A client's data database: projects and web logins.
const QList<Table>& dataTables();

// CREATE TABLE for a table of a database whose name the caller has already validated.
QString createStatement(const QString& database, const Table& table);

} // namespace corvela::local_schema
