#pragma once

#include <QChar>
#include <QString>

namespace corvela::project {

// The naming rules of projects, rosters, sheets and per-project tables, kept in one place: every
// name that ends up inside SQL text or a folder path passes through here first.

inline constexpr int MaxProjectName = 8;
inline constexpr int MaxRosterName = 40;
inline constexpr int MaxSheets = 10;

// Letters A-Z and a-z, digits and the underscore, not starting with a digit, 1..8 characters.
bool isValidProjectName(const QString& name);
// The same alphabet, 1..40 characters.
bool isValidRosterName(const QString& name);

// The reference name: name + "_" + catalogue id; prefix of the project's tables and its folder.
QString referenceName(const QString& name, int id);
// A reference name as stored: a valid project name, "_", and a positive id.
bool isValidReferenceName(const QString& reference);

// Sheets are lettered A (1) to J (10).
QChar sheetLetter(int index);
// 1..10, or 0 for anything that is not a sheet letter.
int sheetIndex(QChar letter);
// The sheet's name (also its answer column in the batch table): name + "_" + letter.
QString sheetName(const QString& projectName, int index);

// A per-project table: reference name + "_" + base ("lote", "gabarito", ...).
QString projectTable(const QString& reference, const QString& base);

} // namespace corvela::project
