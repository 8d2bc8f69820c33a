#pragma once

#include <QSqlQuery>
#include <QVariantList>

namespace corvela::data {

// Runs a statement with its values bound in order; without values it runs as plain text, which
// statements the server cannot prepare (CREATE USER, GRANT) need.
bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values);

} // namespace corvela::data
