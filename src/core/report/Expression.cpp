/*
 * Expands bracketed tokens in report text using named data sources, a variable callback and a
 * current row per source. Source names are stored and looked up lowercased, so every lookup
 * ignores case. evaluate scans for [..] pairs and hands each trimmed token to resolve, which picks
 * a table field, a page placeholder or the variable callback. setCurrentRow moves the row that
 * unnumbered field tokens read and reports each move through the optional callback.
 */
#include "core/report/Expression.h"

#include "core/memtable/MemTable.h"

namespace corvela::report {

Expression::Expression(const DataSources& sources, std::function<QString(const QString&)> variable,
                       std::function<void(const QString&, int)> rowChanged)
    : m_variable(std::move(variable)), m_rowChanged(std::move(rowChanged))
{
    // Keys are lowercased here as in table, currentRow and setCurrentRow, so "Orders" and "orders"
    // name one source; two names differing only in case end up as a single entry.
    for (auto it = sources.begin(); it != sources.end(); ++it)
        m_tables.insert(it.key().toLower(), it.value());
}

const MemTable* Expression::table(const QString& source) const
{
    return m_tables.value(source.toLower());
}

int Expression::currentRow(const QString& source) const
{
    return m_rows.value(source.toLower(), 0);
}

void Expression::setCurrentRow(const QString& source, int row)
{
    m_rows.insert(source.toLower(), row);
    if (m_rowChanged)
        m_rowChanged(source, row);
}

QString Expression::evaluate(const QString& expression) const
{
    QString out;
    qsizetype i = 0;
    while (i < expression.size()) {
        const qsizetype open = expression.indexOf(QLatin1Char('['), i);
        // An unmatched or absent [ copies the rest unchanged, so "a[b" stays "a[b", while "x[ y
        // ]z" gives x, the value of y, then z.
        const qsizetype close = open < 0 ? -1 : expression.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) {
            out += QStringView(expression).mid(i);
            break;
        }
        out += QStringView(expression).mid(i, open - i);
        out += resolve(expression.mid(open + 1, close - open - 1).trimmed());
        i = close + 1;
    }
    return out;
}

bool Expression::isTrue(const QString& expression) const
{
    if (expression.trimmed().isEmpty())
        return true;
    const QString v = evaluate(expression).trimmed();
    return !v.isEmpty() && v != QLatin1String("0") &&
           v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QString Expression::resolve(const QString& token) const
{
    const qsizetype dot = token.indexOf(QLatin1Char('.'));
    // Only a dot after the first character naming a known source makes a field token; otherwise
    // the whole token, dots included, is tried as PAGE, PAGES or a variable.
    const MemTable* source = dot > 0 ? table(token.left(dot)) : nullptr;
    if (!source) {
        if (token.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0)
            return QString(kPageNumber);
        if (token.compare(QLatin1String("PAGES"), Qt::CaseInsensitive) == 0)
            return QString(kPageCount);
        return m_variable ? m_variable(token) : QString();
    }
    QString field = token.mid(dot + 1);
    int row = currentRow(token.left(dot));
    const qsizetype hash = field.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        bool ok = false;
        // The number after # is 1-based, so #1 reads row 0 and #0 becomes row -1, which the range
        // check below turns into an empty result; a non-number after # also gives an empty result.
        row = field.mid(hash + 1).toInt(&ok) - 1;
        if (!ok)
            return {};
        field.truncate(hash);
    }
    const int column = source->fieldIndex(field);
    // An unknown field or a row outside the table gives an empty string rather than an error.
    if (column < 0 || row < 0 || row >= source->rowCount())
        return {};
    return source->value(row, column).toString();
}

} // namespace corvela::report
