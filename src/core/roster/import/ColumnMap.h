#pragma once

#include "core/common/Result.h"
#include "core/roster/import/ImportKey.h"
#include "core/roster/import/RosterColumns.h"

#include <QHash>
#include <QStringList>

namespace corvela::roster {

// Which sheet column feeds which roster column: the key column first, then the others in the
// roster's order.
struct MappedColumn
{
    RosterColumn column;
    int sheetColumn = -1;
};

struct ColumnMap
{
    ImportKey key = ImportKey::Na;
    QList<MappedColumn> columns;

    bool has(QStringView field) const { return sheetColumn(field) >= 0; }
    int sheetColumn(QStringView field) const;
    // "header col:index" for every recognised column ("colunas reconhecidas").
    QStringList recognised() const;
};

// The operator's own choices: roster column -> sheet column (from 0), -1 for "none".
using ChosenColumns = QHash<QString, int>;

// A header as the mapping compares it: no accents, lower case, the words separated by one space
// ("Nº  Matrícula" -> "n matricula", "Aluno(a)" -> "aluno a").
QString headerKey(const QString& header);

// The roster column a school's own header usually means ("Matrícula" -> "na", "Série" -> "gr",
// "Unidade" -> "fr", "Aluno" -> "nome"), or an empty text.
QString usualField(const QString& header);

// Headers are read from the first row, columns A to Z. A roster column takes, in this order: the
// sheet column the operator chose for it, the header equal to its name (accents, case and spaces
// aside), the first header with a name schools usually give it. No sheet column feeds two roster
// columns. Whatever is found, with or without the key.
ColumnMap matchColumns(const QStringList& header, const QList<RosterColumn>& roster, ImportKey key,
                       const ChosenColumns& chosen = {});
// The same, refusing a sheet without the key column ("coluna na não localizada").
Result<ColumnMap> mapColumns(const QStringList& header, const QList<RosterColumn>& roster, ImportKey key,
                             const ChosenColumns& chosen = {});

} // namespace corvela::roster
