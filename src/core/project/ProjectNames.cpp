/*
 * Builds and checks the names of projects, rosters, sheets and per-project tables. The two name
 * checks share one pattern and differ only in their length cap. A reference name is split at its
 * last underscore so each half can be checked.
 */
#include "core/project/ProjectNames.h"

#include <QRegularExpression>

namespace corvela::project {

namespace {

bool matchesRule(const QString& name, int maxLength)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The pattern alone accepts any length, so emptiness and the cap are checked beside it.
    return !name.isEmpty() && name.size() <= maxLength && rule.match(name).hasMatch();
}

} // namespace

bool isValidProjectName(const QString& name)
{
    return matchesRule(name, MaxProjectName);
}

bool isValidRosterName(const QString& name)
{
    return matchesRule(name, MaxRosterName);
}

QString referenceName(const QString& name, int id)
{
    return name + u'_' + QString::number(id);
}

bool isValidReferenceName(const QString& reference)
{
    const qsizetype cut = reference.lastIndexOf(u'_');
    if (cut <= 0)
        return false;
    bool ok = false;
    const int id = reference.mid(cut + 1).toInt(&ok);
    // Comparing the id text with its number form refuses a leading zero or sign. For example,
    // "abc_07" parses to 7, but "07" is not "7", so it fails.
    return ok && id > 0 && reference.mid(cut + 1) == QString::number(id) &&
           isValidProjectName(reference.left(cut));
}

QChar sheetLetter(int index)
{
    return index >= 1 && index <= MaxSheets ? QChar(u'A' + index - 1) : QChar();
}

int sheetIndex(QChar letter)
{
    const int index = letter.unicode() - u'A' + 1;
    return index >= 1 && index <= MaxSheets ? index : 0;
}

QString sheetName(const QString& projectName, int index)
{
    return projectName + u'_' + sheetLetter(index);
}

QString projectTable(const QString& reference, const QString& base)
{
    return reference + u'_' + base;
}

} // namespace corvela::project
