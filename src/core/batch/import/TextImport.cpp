/*
 * Turns delimited answer text into ImportRows and prepares them for writing. readImportText loads
 * the file under a size cap and passes the text to parseImportText. That function makes the
 * separator a comma, checks the first line's comma count against the field list, then splits each
 * line and stores each value through assign. classifyRows later marks each row as an insert or an
 * update against the batch's na -> ngi map, taking the ngi from the card or building one with
 * ngiSuffix and base25.
 */
#include "core/batch/import/TextImport.h"

#include "core/common/FieldText.h"
#include "core/common/InputFile.h"

#include <QFileInfo>

#include <limits>

namespace corvela::batch {

namespace {

const QString kDefaultFields = QStringLiteral("na,ngi,fr,gr,sl,tipo,a");

// Splits at commas; a comma between double quotes stays in its value, a doubled quote is a quote.
QStringList splitLine(const QString& line)
{
    QStringList values;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            // Inside quotes a doubled quote gives one literal quote and skips the second, so
            // a,"b""c",d splits into a, b"c and d.
            if (quoted && i + 1 < line.size() && line.at(i + 1) == u'"') {
                current += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u',' && !quoted) {
            values << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last value has no comma after it, so it is added here; an empty line gives a single
    // empty value.
    values << current;
    return values;
}

// Places a value made fit to store in its field: the numbers and group codes as one trimmed line of
// at most their batch column's width, the maps and answers position by position. A value that
// cannot be stored as it is (a control character, too long) fails.
bool assign(ImportRow& row, const QString& field, const QString& value)
{
    struct Target
    {
        const char* name;
        QString ImportRow::*member;
        int width;
        FieldShape shape;
    };
    static const Target targets[] = {
        {"na", &ImportRow::na, 10, FieldShape::Line},
        {"ngi", &ImportRow::ngi, 15, FieldShape::Line},
        {"fr", &ImportRow::fr, 4, FieldShape::Line},
        {"gr", &ImportRow::gr, 3, FieldShape::Line},
        {"sl", &ImportRow::sl, 1, FieldShape::Line},
        {"tipo", &ImportRow::tipo, 12, FieldShape::Positions},
        {"tc", &ImportRow::tc, 2, FieldShape::Positions},
        {"a", &ImportRow::a, std::numeric_limits<int>::max(), FieldShape::Positions},
    };
    // Field names match in any case and with surrounding spaces. A name that matches no target is
    // ignored and still counts as fitting.
    const QString name = field.trimmed().toLower();
    for (const Target& target : targets) {
        if (name != QLatin1String(target.name))
            continue;
        Result<QString> clean = fieldText(value, target.width, target.shape);
        if (!clean)
            return false;
        row.*target.member = std::move(clean).value();
    }
    return true;
}

} // namespace

QStringList TextImportSettings::fieldNames() const
{
    if (numberAndAnswers)
        return {QStringLiteral("na"), QStringLiteral("a")};
    // numberAndAnswers overrides the field list, and a blank list falls back to the default. Empty
    // names from a doubled comma match no field.
    return (fields.trimmed().isEmpty() ? kDefaultFields : fields).split(u',');
}

Result<ParsedText> parseImportText(const QString& text, const TextImportSettings& settings,
                                   const QString& fileName)
{
    QString unified = text;
    // The separator is replaced everywhere, including inside quoted values, so lines are then
    // split on commas only.
    if (settings.separator != QStringLiteral(","))
        unified.replace(settings.separator, QStringLiteral(","));
    QStringList lines = unified.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // Trailing empty lines go before the empty check, so a file of only newlines fails as empty.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return Result<ParsedText>::failure(QStringLiteral("arquivo vazio ") + fileName);

    const QStringList names = settings.fieldNames();
    // Only the first line is checked, by counting raw commas, so a quoted comma counts too. The
    // seven default fields need six commas.
    if (lines.first().count(u',') != names.size() - 1)
        return Result<ParsedText>::failure(QStringLiteral("não bate numero de separadores"));

    ParsedText parsed;
    for (const QString& line : std::as_const(lines)) {
        const QStringList values = splitLine(line);
        if (values.size() != names.size()) {
            ++parsed.skipped;
            continue;
        }
        ImportRow row;
        bool fits = true;
        // Stops at the first value that does not fit, and the whole line is then skipped.
        for (qsizetype i = 0; i < names.size() && fits; ++i)
            fits = assign(row, names.at(i), values.at(i));
        if (!fits) {
            ++parsed.skipped;
            continue;
        }
        parsed.rows << row;
    }
    return parsed;
}

Result<ParsedText> readImportText(const QString& path, const TextImportSettings& settings)
{
    // A batch of a whole school year is a few megabytes of text.
    const Result<QByteArray> bytes = readInputFile(path, qint64(64) << 20);
    if (!bytes)
        return Result<ParsedText>::failure(bytes.error());
    return parseImportText(QString::fromUtf8(bytes.value()), settings, QFileInfo(path).fileName());
}

QString base25(qint64 value, int width)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNO";
    QString out;
    // Negative values clamp to zero, and zero gives no digits, so both pad to all zeros. For
    // example, 30 gives "15", which pads to "0015" at width 4.
    for (qint64 rest = qMax<qint64>(value, 0); rest > 0; rest /= 25)
        out.prepend(QChar::fromLatin1(digits[rest % 25]));
    return out.rightJustified(width, u'0');
}

QString ngiSuffix(int clientCode, qint64 msOfDay)
{
    // A day's milliseconds stay below 25^6, so six digits hold them and the leading one is
    // dropped. Client code 7 starts the suffix with "0007".
    return base25(clientCode, 4) + base25(msOfDay, 6).right(5);
}

Classified classifyRows(QList<ImportRow>& rows, const QHash<QString, QString>& cards, int clientCode,
                        qint64 msOfDay)
{
    Classified counts;
    qint64 clock = msOfDay;
    for (ImportRow& row : rows) {
        const auto card = cards.constFind(row.na);
        if (card != cards.constEnd()) {
            row.x = QStringLiteral("a");
            ++counts.updates;
            // A card with an empty ngi keeps the row's own ngi, or gets a generated one below.
            if (!card.value().isEmpty())
                row.ngi = card.value();
        } else {
            row.x = QStringLiteral("i");
            ++counts.inserts;
        }
        if (row.ngi.isEmpty())
            row.ngi = row.na + ngiSuffix(clientCode, clock++);
        if (row.fr.isEmpty())
            row.fr = QStringLiteral("----");
        if (row.gr.isEmpty())
            row.gr = QStringLiteral("---");
        if (row.sl.isEmpty())
            row.sl = QStringLiteral("-");
    }
    return counts;
}

} // namespace corvela::batch
