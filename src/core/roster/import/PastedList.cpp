/*
 * Turns a pasted list of "nome;cpf" lines into students. checkList splits the text into lines,
 * folds each line to ASCII upper case and marks it repeated when its name key is already in the
 * roster or appears earlier in the list. The ListCheck it returns counts the lines for the
 * operator, and importList consumes that same ListCheck. importList validates the complementary
 * fields and reads the roster's columns. Inside one transaction it numbers each imported line from
 * the next student number, checks every value with misfit, sends all rows in a single insert and
 * then commits.
 */
#include "core/roster/import/PastedList.h"

#include "core/codecs/AsciiFold.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/MultiRowInsert.h"
#include "core/data/SqlNames.h"
#include "core/roster/import/ImportText.h"
#include "core/roster/import/NextNumber.h"
#include "core/roster/import/RosterColumns.h"
#include "core/roster/import/RosterHolders.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace corvela::roster {

namespace {

// Counted after blank lines are removed, so blank lines never count toward the limit.
constexpr int kMaxLines = 1000;
// Only a CPF of exactly this many digits can replace the default `ngi` in importList.
constexpr int kCpfDigits = 11;

} // namespace

ListFields defaultListFields(const QDate& today)
{
    ListFields fields;
    // The "yy-MM-dd" format yields 8 characters, so the default course has 17 characters and
    // passes the 30-character limit in checkListFields.
    fields.curso = QStringLiteral("convite: ") + today.toString(QStringLiteral("yy-MM-dd"));
    return fields;
}

Status checkListFields(const ListFields& fields)
{
    // The sizes must match exactly, so an empty value is refused; the struct defaults "9999",
    // "999" and "X" pass.
    if (fields.fr.size() != 4)
        return Status::failure(QStringLiteral("defina valor FR 4 chr"));
    if (fields.gr.size() != 3)
        return Status::failure(QStringLiteral("defina valor GR 3 chr"));
    if (fields.sl.size() != 1)
        return Status::failure(QStringLiteral("defina valor SL 1 chr"));
    if (fields.curso.size() > 30)
        return Status::failure(QStringLiteral("defina valor CURSO max 30 chr"));
    return Status::success();
}

QString ListLine::name() const
{
    // Without a ';' the whole line is the name.
    return text.section(u';', 0, 0).trimmed();
}

QString ListLine::cpf() const
{
    // section(';', 1) keeps everything after the first ';', later semicolons included, and only
    // its digits remain: "ANA;123.456.789-09" gives "12345678909".
    return text.contains(u';') ? digitsOf(text.section(u';', 1)) : QString();
}

int ListCheck::newCount() const
{
    // Counts lines that are not repeated, including lines of two characters or fewer that
    // imported() skips, so this count can exceed the number importList adds.
    return int(
        std::count_if(lines.cbegin(), lines.cend(), [](const ListLine& line) { return !line.repeated; }));
}

int ListCheck::repeatedCount() const
{
    return int(lines.size()) - newCount();
}

QStringList ListCheck::status() const
{
    // With nothing new the repeated count is not shown.
    if (newCount() == 0)
        return {QStringLiteral("não há atualizações")};
    return {QString::number(newCount()) + QStringLiteral(" novos cadastros"),
            QString::number(repeatedCount()) + QStringLiteral(" repetidos")};
}

QStringList ListCheck::leftAfterImport() const
{
    // Repeated lines and lines too short to import are what remain.
    QStringList left;
    for (const ListLine& line : lines)
        if (!line.imported())
            left << line.text;
    return left;
}

Result<ListCheck> checkList(data::DataModule& module, const QString& table, const QString& pasted)
{
    // Any run of CR and LF characters is one break, so CRLF line endings and blank lines between
    // entries leave no empty pieces beyond the whitespace-only ones removed next.
    QStringList texts = pasted.split(QRegularExpression(QStringLiteral("[\r\n]+")));
    texts.removeIf([](const QString& text) { return text.trimmed().isEmpty(); });
    if (texts.isEmpty())
        return Result<ListCheck>::failure(QStringLiteral("user copiar colar"));
    if (texts.size() > kMaxLines)
        return Result<ListCheck>::failure(QStringLiteral("execede 1000 linhas"));
    auto name = data::tableName(table);
    if (!name)
        return Result<ListCheck>::failure(name.error());
    // The table name is validated by tableName before it is concatenated into the query.
    auto query = module.exec(data::Role::Data, QStringLiteral("select nome from ") + name.value());
    if (!query)
        return Result<ListCheck>::failure(query.error());
    QSet<QString> names;
    // Roster names are keyed through nameKey, so accent and case differences count as the same
    // name.
    while (query.value().next())
        names.insert(RosterHolders::nameKey(query.value().value(0).toString()));

    ListCheck check;
    for (const QString& text : texts) {
        // The key is checked before it is inserted, so only a later occurrence is marked repeated:
        // "José;1" then "JOSE;2" marks the second line.
        ListLine line{foldToAscii(text).toUpper()};
        const QString key = RosterHolders::nameKey(line.name());
        line.repeated = names.contains(key);
        names.insert(key);
        check.lines << line;
    }
    return check;
}

Result<int> importList(data::DataModule& module, const RosterTarget& target, const ListCheck& list,
                       const ListFields& fields, bool cpfToNgi)
{
    // Fields are refused before any transaction or query starts.
    if (const Status valid = checkListFields(fields); !valid)
        return Result<int>::failure(valid.error());
    auto table = data::tableName(target.table);
    if (!table)
        return Result<int>::failure(table.error());
    auto columns = rosterColumns(module, table.value());
    if (!columns)
        return Result<int>::failure(columns.error());
    // `values` below is built in this same order, so index i names the column that value i goes
    // to.
    const QStringList names{QStringLiteral("nome"), QStringLiteral("na"),   QStringLiteral("ngi"),
                            QStringLiteral("cpf"),  QStringLiteral("fr"),   QStringLiteral("gr"),
                            QStringLiteral("sl"),   QStringLiteral("curso")};

    // The transaction is opened before the next number is read, so the numbering and the insert
    // belong to the same transaction.
    data::DataTransaction transaction;
    if (!transaction.started())
        return Result<int>::failure(QStringLiteral("não inicia transação"));
    auto next = nextStudentNumber(module, target);
    if (!next)
        return Result<int>::failure(next.error());
    QString na = next.value();
    QList<QVariantList> rows;
    for (const ListLine& line : list.lines) {
        if (!line.imported())
            continue;
        // numberAfter returns empty once the digit count is exhausted: with 3 digits, "998" is
        // followed by "999" and then by empty, so a third imported line fails the whole import
        // before anything is inserted.
        if (na.isEmpty())
            return Result<int>::failure(QStringLiteral("erro tamanho field NA"));
        const QString cpf = line.cpf();
        // Without a usable CPF, `ngi` is the client code followed by `na`: for example, code "AB"
        // and na "0000012" give "AB0000012".
        const QString ngi = cpfToNgi && cpf.size() == kCpfDigits ? cpf : target.clientCode + na;
        const QStringList values{line.name(), na, ngi, cpf, fields.fr, fields.gr, fields.sl, fields.curso};
        QVariantList row;
        for (int i = 0; i < names.size(); ++i) {
            // A linear search per value; a roster without one of the eight columns refuses the
            // list.
            const auto column = std::find_if(columns.value().cbegin(), columns.value().cend(),
                                             [&](const RosterColumn& c) { return c.name == names.at(i); });
            if (column == columns.value().cend())
                return Result<int>::failure(QStringLiteral("cadastro sem coluna ") + names.at(i));
            // The reason carries the line text so the operator can find the offending line.
            if (const QString reason = misfit(*column, values.at(i)); !reason.isEmpty())
                return Result<int>::failure(reason + QStringLiteral(": ") + line.text);
            // Empty values such as a missing CPF are written as null.
            row << (values.at(i).isEmpty() ? QVariant() : QVariant(values.at(i)));
        }
        rows << row;
        // `na` advances only for imported lines, so the numbers given out are consecutive.
        na = numberAfter(na, target.digitCount);
    }
    // On a failed insert the function returns before commit is reached.
    if (const Status inserted = data::insertRows(module, table.value(), names, rows); !inserted)
        return Result<int>::failure(inserted.error());
    if (!transaction.commit())
        return Result<int>::failure(QStringLiteral("lista não gravada"));
    // The number of rows inserted, which can be lower than newCount().
    return int(rows.size());
}

} // namespace corvela::roster
