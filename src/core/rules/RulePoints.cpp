/*
 * Counts an exam's points from a rule sheet. Each member of a leaf row counts one point. The essay
 * adds either the "max=" number in the essay row's formula or, failing that, the sum of the
 * numeric members of the "R" component rows.
 */
#include "core/rules/RulePoints.h"

#include "core/rules/RuleFields.h"
#include "core/rules/RuleSheet.h"

#include <optional>

namespace corvela::rules {

namespace {

// The integer right after "max=" in a formula, any case and surrounding blanks allowed.
std::optional<int> formulaMaximum(const QString& formula)
{
    // Lower-casing first lets "MAX=" match as well; only the first occurrence counts.
    static const QString marker = QStringLiteral("max=");
    const QString text = formula.toLower().trimmed();
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // Only the digits directly after the marker are read: "Max=40 pts" gives 40, and a marker with
    // no digit after it gives no maximum.
    qsizetype end = at + marker.size();
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    const int value = text.mid(at + marker.size(), end - at - marker.size()).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

int essayPoints(const MemTable& rules)
{
    // A maximum on the essay row wins; without that row or a readable "max=", the components are
    // summed instead.
    const int essay = rules.find(rule_field::code, EssayCode);
    if (essay >= 0)
        if (const auto maximum = formulaMaximum(rules.text(essay, rule_field::formula)))
            return *maximum;
    int points = 0;
    for (int row = 0; row < rules.rowCount(); ++row) {
        // Only level "R" rows count, skipping rows coded UnknownSectorCode, which reconstruirRegra
        // puts on "R" with question numbers as members.
        if (rules.text(row, rule_field::level) != u"R" ||
            rules.text(row, rule_field::code) == UnknownSectorCode)
            continue;
        // Each component's members are taken as numbers, and non-numeric pieces are ignored;
        // components made by appendEssayRows hold "100", so each adds 100.
        for (const QString& member : memberList(rules.text(row, rule_field::members))) {
            bool ok = false;
            const int value = member.trimmed().toInt(&ok);
            if (ok)
                points += value;
        }
    }
    return points;
}

int calculaPontos(const MemTable& rules)
{
    int points = 0;
    // A leaf with members "1-2-3" adds 3; root, inner and "R" rows add nothing here.
    for (int row = 0; row < rules.rowCount(); ++row)
        if (isLeafLevel(rules.text(row, rule_field::level)))
            points += int(memberList(rules.text(row, rule_field::members)).size());
    return points + essayPoints(rules);
}

QString pointsNotice(int points)
{
    return QStringLiteral("detectado ") + QString::number(points) + QStringLiteral(" pts");
}

} // namespace corvela::rules
