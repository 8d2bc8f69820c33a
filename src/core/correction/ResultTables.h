#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace corvela::correction {

// The eight tables a correction run builds, each saved to "<projr><suffix>.dat" in the project folder.
enum class ResultTable
{
    Students,  // _resu
    Marks,     // _aque
    Groups,    // _coord
    Positions, // _abaco
    Reports,   // _rela
    Cards,     // _Bole
    Divisions, // _tota
    Questions  // _questoes
};
inline constexpr ResultTable AllResultTables[] = {
    ResultTable::Students, ResultTable::Marks, ResultTable::Groups,    ResultTable::Positions,
    ResultTable::Reports,  ResultTable::Cards, ResultTable::Divisions, ResultTable::Questions};

QString resultSuffix(ResultTable table); // "_resu"
QString resultTableName(const QString& reference, ResultTable table);
QString resultFile(const QString& folder, const QString& reference, ResultTable table);
// "resu", "aque", "coord", "abaco", "rela", "bole", "tota", "questoes" (case does not matter).
std::optional<ResultTable> resultTableFrom(const QString& name);

// A column of a result table: S n is a text of at most n characters, I an integer, F a float, B a blob.
struct ResultColumn
{
    enum class Type
    {
        Text,
        Integer,
        Float,
        Blob
    };
    QString name;
    Type type = Type::Text;
    int size = 0;
};

// One result table in a SQLite database of its own in memory, filled through SQLite's own
// statements (a run writes hundreds of thousands of rows) and saved page by page into its file.
// Tables of one run are independent, so each may be filled on a thread of its own.
class SqliteTable
{
public:
    static Result<std::unique_ptr<SqliteTable>> create(const QString& name,
                                                       const QList<ResultColumn>& columns);
    ~SqliteTable();
    SqliteTable(const SqliteTable&) = delete;
    SqliteTable& operator=(const SqliteTable&) = delete;

    const QString& name() const { return m_name; }
    int columnCount() const { return m_columns; }

    // Binds the values of one row in column order; next() writes it. Texts are copied into buffers
    // of the table that live until the row is written, so nothing is allocated per value.
    SqliteTable& text(const QString& value);
    SqliteTable& ascii(QByteArrayView value);
    SqliteTable& integer(qint64 value);
    SqliteTable& real(double value);
    SqliteTable& blob(const QByteArray& value);
    SqliteTable& null();
    Status next();
    // Ends the rows: everything written so far is kept.
    Status finish();

    // Writes the table into a file of its own, replacing the file only once the copy is complete.
    Status saveTo(const QString& file);

private:
    SqliteTable(QString name, sqlite3* handle, int columns);
    Status exec(const QByteArray& sql);

    QString m_name;
    sqlite3* m_handle;
    sqlite3_stmt* m_insert = nullptr;
    int m_columns;
    int m_column = 0;
    std::vector<QByteArray> m_buffers;
};

// The tables the reports open by name: "totaliza", "resu", "coord", "rela", "abaco", "bole", or
// "full" for those six; nothing for any other name.
std::optional<QList<ResultTable>> correctionTables(const QString& which);

// Opens saved result tables for SQL under their names on an in-memory connection of that name
// (made when missing); a table opened before is replaced by its file as it is now.
Result<QSqlDatabase> openResultTables(const QString& connectionName, const QString& folder,
                                      const QString& reference, const QList<ResultTable>& tables);

} // namespace corvela::correction
