/*
 * Builds the basic rule sheet: one leaf row per sheet holding all of that sheet's questions, with
 * the root row listing every sheet letter. It also turns any rule sheet into the text lines of the
 * basic summary panel.
 */
#include "core/rules/BasicRule.h"

#include "core/common/WinColour.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetSet.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleSheet.h"

namespace corvela::rules {

namespace {

constexpr int LeafColour = win_colour::fromRgb(0, 128, 255);

QString questionRange(int count)
{
    // Count 3 gives "1-2-3"; a count of 0 or less gives an empty string.
    QStringList numbers;
    for (int q = 1; q <= count; ++q)
        numbers.append(QString::number(q));
    return numbers.join(u'-');
}

} // namespace

MemTable basicRuleSheet(const QList<int>& questionCounts)
{
    MemTable rules = newRuleSheet();
    QStringList letters;
    for (int sheet = 1; sheet <= int(questionCounts.size()); ++sheet) {
        const QString letter(project::sheetLetter(sheet));
        // Each leaf uses its sheet letter as both code and level; the number runs 100, 110, 120
        // and so on for sheets 1, 2, 3.
        appendRuleRow(rules, {letter, 100 + 10 * (sheet - 1), letter, QStringLiteral("folha ") + letter,
                              LeafColour, questionRange(questionCounts.at(sheet - 1))});
        letters.append(letter);
    }
    // The root's members are the sheet letters in order, such as "A-B-C" for three sheets; with no
    // sheets they are empty.
    rules.setValue(rootRow(rules), rule_field::members, letters.join(u'-'));
    return rules;
}

MemTable basicRuleSheet(const project::SheetSet& sheets)
{
    QList<int> counts;
    for (int sheet = 1; sheet <= sheets.sheetCount(); ++sheet)
        counts.append(sheets.questionCount(sheet));
    return basicRuleSheet(counts);
}

QStringList basicSummary(const MemTable& rules)
{
    QStringList lines;
    for (int row = 0; row < rules.rowCount(); ++row) {
        const QString code = rules.text(row, rule_field::code);
        // Only the row whose code equals RootCode gets the overall-average title; every other row
        // is titled as a sheet.
        lines.append(code == RootCode ? code + QStringLiteral("   média geral")
                                      : QStringLiteral("folha ") + code);
        lines.append(rules.text(row, rule_field::members));
        lines.append(QString());
    }
    return lines;
}

} // namespace corvela::rules
