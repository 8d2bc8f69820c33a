/*
 * Matches a spreadsheet's header row to the columns of a roster table. headerKey reduces each
 * header to lower-case words without accents. matchColumns then gives each roster column a sheet
 * column in three passes of falling priority: the operator's choice, a header equal to its name,
 * then a synonym from usualHeaders. All passes share one set of taken columns, so no sheet column
 * serves two roster columns. The resulting ColumnMap lists the key column first, and mapColumns
 * adds the rule that the key must be found.
 */
#include "core/roster/import/ColumnMap.h"

#include <QSet>

namespace corvela::roster {

namespace {

// Columns A to Z.
constexpr int kHeaderColumns = 26;

// Headers schools give the roster's columns, as headerKey() writes them. "numero", "turma" and
// "curso" are roster columns of their own, so they map by name and are nobody's synonym.
const QHash<QString, QString>& usualHeaders()
{
    // The lists are turned into synonym -> roster column once, by the static initializer on the
    // first call.
    static const QHash<QString, QString> headers = [] {
        const QList<std::pair<const char*, QStringList>> lists{
            {"na",
             {QStringLiteral("matricula"), QStringLiteral("n matricula"), QStringLiteral("no matricula"),
              QStringLiteral("numero matricula"), QStringLiteral("numero da matricula"),
              QStringLiteral("matricula do aluno"), QStringLiteral("ra"),
              QStringLiteral("registro academico"), QStringLiteral("registro do aluno"),
              QStringLiteral("codigo do aluno"), QStringLiteral("cod aluno"), QStringLiteral("codigo aluno"),
              QStringLiteral("numero do aluno")}},
            {"nome",
             {QStringLiteral("aluno"), QStringLiteral("aluna"), QStringLiteral("aluno a"),
              QStringLiteral("nome do aluno"), QStringLiteral("nome da aluna"),
              QStringLiteral("nome do a aluno a"), QStringLiteral("nome aluno"),
              QStringLiteral("nome completo"), QStringLiteral("estudante"),
              QStringLiteral("nome do estudante")}},
            {"fr",
             {QStringLiteral("unidade"), QStringLiteral("unidade escolar"), QStringLiteral("escola"),
              QStringLiteral("filial"), QStringLiteral("cod unidade"), QStringLiteral("codigo da unidade"),
              QStringLiteral("codigo unidade")}},
            {"gr",
             {QStringLiteral("serie"), QStringLiteral("ano serie"), QStringLiteral("serie ano"),
              QStringLiteral("ano"), QStringLiteral("ano escolar"), QStringLiteral("grau")}},
            {"sl", {QStringLiteral("letra"), QStringLiteral("letra da turma"), QStringLiteral("sala")}},
            {"ngi",
             {QStringLiteral("inep"), QStringLiteral("codigo inep"), QStringLiteral("id inep"),
              QStringLiteral("identificacao"), QStringLiteral("id geral")}},
            {"cpf", {QStringLiteral("cpf do aluno"), QStringLiteral("cpf aluno")}},
            {"obs", {QStringLiteral("observacao"), QStringLiteral("observacoes")}}};
        QHash<QString, QString> byHeader;
        for (const auto& [field, names] : lists)
            for (const QString& name : names)
                byHeader.insert(name, QString::fromLatin1(field));
        return byHeader;
    }();
    return headers;
}

} // namespace

QString headerKey(const QString& header)
{
    QString key;
    bool space = false;
    // NFD splits an accented letter into its base letter and a combining mark, and the marks are
    // skipped, so "Matrícula" gives "matricula".
    for (const QChar c : header.normalized(QString::NormalizationForm_D)) {
        if (c.isMark())
            continue;
        // º and ª are Unicode letters but are treated as separators here, so "Nº" gives "n". A run
        // of separators becomes one space, written only before a following letter once the key has
        // started, so leading and trailing separators add nothing.
        if (c.isLetterOrNumber() && c != u'\u00BA' && c != u'\u00AA') {
            if (space && !key.isEmpty())
                key += u' ';
            key += c.toLower();
            space = false;
        } else {
            space = true;
        }
    }
    return key;
}

QString usualField(const QString& header)
{
    // An unknown header gives QHash's default value, an empty string.
    return usualHeaders().value(headerKey(header));
}

int ColumnMap::sheetColumn(QStringView field) const
{
    for (const MappedColumn& mapped : columns)
        if (mapped.column.name == field)
            return mapped.sheetColumn;
    // -1 when the field has no sheet column, which is what has() tests.
    return -1;
}

QStringList ColumnMap::recognised() const
{
    QStringList lines;
    for (const MappedColumn& mapped : columns)
        lines << mapped.column.name + QStringLiteral(" col:") + QString::number(mapped.sheetColumn);
    return lines;
}

ColumnMap matchColumns(const QStringList& header, const QList<RosterColumn>& roster, ImportKey key,
                       const ChosenColumns& chosen)
{
    // Only the first 26 headers are considered. A shorter header row narrows the width, and take
    // refuses any column at or beyond it.
    const int width = qMin<int>(header.size(), kHeaderColumns);
    QStringList keys;
    for (int i = 0; i < width; ++i)
        keys << headerKey(header.at(i));

    QSet<QString> fields;
    for (const RosterColumn& column : roster)
        fields.insert(column.name);
    QHash<QString, int> found; // roster column -> sheet column
    QSet<int> taken;
    // take is the only place a pairing is made. It ignores fields not in this roster, indexes
    // outside the headers, sheet columns already taken and fields already matched, so whichever
    // pass reaches a field first wins.
    auto take = [&](const QString& field, int column) {
        if (!fields.contains(field) || column < 0 || column >= width || taken.contains(column) ||
            found.contains(field))
            return;
        found.insert(field, column);
        taken.insert(column);
    };
    for (const RosterColumn& column : roster)
        if (chosen.contains(column.name)) {
            take(column.name, chosen.value(column.name));
            // "none" is a choice too: no header is looked for.
            found.insert(column.name, found.value(column.name, -1));
        }
    for (const RosterColumn& column : roster)
        take(column.name, int(keys.indexOf(column.name)));
    // Headers are tried left to right. With "Aluno" in A and "Nome completo" in C, both meaning
    // nome, A takes the field and C stays free.
    for (int i = 0; i < width; ++i)
        if (const QString field = usualHeaders().value(keys.at(i)); !field.isEmpty())
            take(field, i);

    const QString keyName = keyField(key);
    ColumnMap map;
    map.key = key;
    // The key column is moved to the front; the others keep the roster's order, not the sheet's.
    for (const RosterColumn& column : roster) {
        const int sheetColumn = found.value(column.name, -1);
        if (sheetColumn < 0)
            continue;
        if (column.name == keyName)
            map.columns.prepend({column, sheetColumn});
        else
            map.columns.append({column, sheetColumn});
    }
    return map;
}

Result<ColumnMap> mapColumns(const QStringList& header, const QList<RosterColumn>& roster, ImportKey key,
                             const ChosenColumns& chosen)
{
    ColumnMap map = matchColumns(header, roster, key, chosen);
    const QString keyName = keyField(key);
    // has() requires a sheet column >= 0, so a key the operator set to "none" also fails here.
    if (!map.has(keyName))
        return Result<ColumnMap>::failure(QStringLiteral("coluna ") + keyName +
                                          QStringLiteral(" não localizada"));
    return map;
}

} // namespace corvela::roster
