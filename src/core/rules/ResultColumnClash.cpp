/*
 * Finds why a rule code could not become a result-table column. The one-argument overload tests
 * the code against the tables' own column names, against "_" plus a sheet letter, and against a
 * sheet letter, "_" and a number. The list overload runs that test first, then compares the code
 * with each other code of the sheet for a case-only difference or a "P_" points-column collision.
 * ruleSheetClash gathers the sheet's trimmed codes once each and returns the first message either
 * test gives, so an empty text means the whole sheet fits.
 */
#include "core/rules/ResultColumnClash.h"

#include "core/project/ProjectNames.h"
#include "core/rules/RuleFields.h"

#include <QRegularExpression>

namespace corvela::rules {

namespace {

// The columns of the student, group and position tables that are not made from a code.
constexpr const char* OwnColumns[] = {"id",   "B_S",    "cs",      "cad", "_TRI", "nome", "na",
                                      "ngi",  "numero", "fr",      "gr",  "sl",   "ptos", "nota",
                                      "rank", "ok",     "redacao", "n",   "caso", "ordem"};

QString clashWith(const QString& code, const QString& column)
{
    return QStringLiteral("código ") + code + QStringLiteral(" coincide com a coluna ") + column +
           QStringLiteral(" das tabelas de resultado");
}

// Case is ignored: 'b' is tested as 'B' against the range from the first sheet letter to the
// letter of sheet MaxSheets.
bool isSheetLetter(QChar letter)
{
    const QChar upper = letter.toUpper();
    return upper >= project::sheetLetter(1) && upper <= project::sheetLetter(project::MaxSheets);
}

} // namespace

QString resultColumnClash(const QString& code)
{
    // Each own column is compared ignoring case, so "NOME" is refused as meeting "nome"; the
    // message names the column as the table spells it.
    for (const char* own : OwnColumns) {
        const QString column = QString::fromLatin1(own);
        if (code.compare(column, Qt::CaseInsensitive) == 0)
            return clashWith(code, column);
    }
    // "_" + sheet letter holds a sheet's answers; sheet letter, "_" and a number a question's mean.
    if (code.size() == 2 && code.front() == u'_' && isSheetLetter(code.back()))
        return clashWith(code, u'_' + code.back().toUpper());
    // The number may not start with 0, so "A_01" does not match and passes, while "a_12" matches
    // and, when its letter is a sheet letter, is reported as meeting "A_12".
    static const QRegularExpression question(QStringLiteral("^([A-Za-z])_([1-9][0-9]*)$"));
    if (const QRegularExpressionMatch match = question.match(code);
        match.hasMatch() && isSheetLetter(match.captured(1).front()))
        return clashWith(code, match.captured(1).toUpper() + u'_' + match.captured(2));
    return {};
}

QString resultColumnClash(const QString& code, const QStringList& otherCodes)
{
    if (QString own = resultColumnClash(code); !own.isEmpty())
        return own;
    static const QString points = QStringLiteral("P_");
    for (const QString& other : otherCodes) {
        // An exact repeat is skipped, so a list that contains `code` itself never clashes with it.
        if (other == code)
            continue;
        // Codes differing only in case, such as "ab" and "AB", would name the same column.
        if (other.compare(code, Qt::CaseInsensitive) == 0)
            return QStringLiteral("código ") + code + QStringLiteral(" coincide com o código ") + other +
                   QStringLiteral(" (maiúsculas e minúsculas não distinguem colunas)");
        // Checked both ways: code "P_AB" meets the points column of other "ab", and other "P_X"
        // meets the points column of code "X".
        if (code.compare(points + other, Qt::CaseInsensitive) == 0)
            return QStringLiteral("código ") + code + QStringLiteral(" coincide com a coluna de pontos ") +
                   points + other + QStringLiteral(" do código ") + other;
        if (other.compare(points + code, Qt::CaseInsensitive) == 0)
            return QStringLiteral("código ") + other + QStringLiteral(" coincide com a coluna de pontos ") +
                   points + code + QStringLiteral(" do código ") + code;
    }
    return {};
}

QString ruleSheetClash(const MemTable& rules)
{
    // Codes are trimmed and kept once each, so a code repeated on several rows is tested once and
    // is never compared with itself.
    QStringList codes;
    for (int row = 0; row < rules.rowCount(); ++row) {
        const QString code = rules.text(row, rule_field::code).trimmed();
        if (!codes.contains(code))
            codes.append(code);
    }
    // Codes are tried in order of first appearance, and only the first clash is returned.
    for (const QString& code : codes)
        if (QString clash = resultColumnClash(code, codes); !clash.isEmpty())
            return clash;
    return {};
}

} // namespace corvela::rules
