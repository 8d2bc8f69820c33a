#pragma once

#include "core/memtable/MemTable.h"

#include <QString>

namespace corvela::project {

// The sheet table of a project: one row per answer sheet, stored whole in the catalogue's `folhas`.
inline constexpr int MaxQuestions = 120;
inline constexpr int DefaultQuestions = 120;

namespace sheet_field {
inline constexpr QStringView letter = u"nv";
inline constexpr QStringView name = u"folha";
inline constexpr QStringView questions = u"qta";
inline constexpr QStringView key = u"gaba";
inline constexpr QStringView allocation = u"aloca";
inline constexpr QStringView booklet = u"caderno";
} // namespace sheet_field

// An empty sheet table with its columns.
MemTable sheetTableLayout();
// `count` empty sheets lettered from A, named after the project.
MemTable emptySheets(const QString& projectName, int count);
// A stored table in the current layout: columns matched by name, columns it lacks left empty, so
// a blob written by an older layout never leaves the screens asking for a missing column.
MemTable conformSheets(const MemTable& stored);
// Brings the table to `count` rows: missing letters are appended as empty sheets; a table with
// more rows than that is rebuilt empty, keys, allocations and booklets included. True when the
// table changed.
bool fitSheetCount(MemTable& sheets, const QString& projectName, int count);

// The key without trailing blanks: what is stored, and its length is the sheet's question count.
QString storedKey(const QString& key);
// The key padded (or cut) to 120 positions, as the screens and the correction index it.
QString paddedKey(const QString& key, QChar fill = u' ');
// The question count the reading screens use for a sheet: its own when it is 3..120, else 120.
int questionsForReading(int qta);
// The sheet the letter buttons move to: one step forward or back, below 1 gives 1 and past the
// last sheet wraps to 1.
int stepSheet(int current, int delta, int count);

} // namespace corvela::project
