#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvela::reading {

// A query with its values, bound in order.
struct BoundQuery
{
    QString sql;
    QStringList binds;
};

// The words of the typed text: trimmed, runs of spaces taken as one.
QStringList searchWords(const QString& typed);

// The roster filtered by the typed words, each one a "nome like ?" condition bound as "%word%",
// ordered by name. No words: the whole roster by name.
Result<BoundQuery> nameSearchQuery(const QString& rosterTable, const QString& typed);

// That search run on an open QSqlDatabase connection: the matching roster rows with every column.
// The typed words are bound, never written into the SQL.
Result<MemTable> searchRoster(const QString& connection, const QString& rosterTable, const QString& typed);

struct RosterEntry
{
    QString nome;
    QString na;
};

// The row the search list jumps to while the operator types: the first whose number (text starting
// with a digit) or name starts with the text, ignoring case; -1 when none does or nothing is typed.
int incrementalJump(const QList<RosterEntry>& rows, const QString& text);

} // namespace corvela::reading
