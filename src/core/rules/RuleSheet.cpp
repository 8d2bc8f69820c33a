/*
 * Holds the rule sheet's basic operations: level tests that sort rows into root "0", inner
 * "1".."9", leaves "A".."P" and essay components "R"; row appends that fill each column; member
 * lists kept as dash-joined codes; and adding or removing the essay block. Rows are found by exact
 * match on the code column, so rootRow and hasEssay see the first row with that code.
 */
#include "core/rules/RuleSheet.h"

#include "core/memtable/TableConform.h"
#include "core/rules/RuleFields.h"

namespace corvela::rules {

namespace {

constexpr int EssayColour = win_colour::fromRgb(255, 0, 0);

bool singleCharIn(const QString& level, QChar first, QChar last)
{
    // Only one-character levels qualify, so "10" or "AB" is neither inner nor leaf.
    return level.size() == 1 && level.at(0) >= first && level.at(0) <= last;
}

QString componentCode(int component)
{
    return EssayCode + QString::number(component);
}

} // namespace

bool isRootLevel(const QString& level)
{
    return level == u"0";
}

bool isInnerLevel(const QString& level)
{
    return singleCharIn(level, u'1', u'9');
}

bool isLeafLevel(const QString& level)
{
    return singleCharIn(level, u'A', u'P');
}

bool isValidLevel(const QString& level)
{
    // Anything else, an empty level included, is invalid, and dropInvalidLevels removes such rows.
    return isRootLevel(level) || isInnerLevel(level) || isLeafLevel(level) || level == u"R";
}

MemTable newRuleSheet(int rootColour)
{
    MemTable rules = ruleTableLayout();
    appendRoot(rules, rootColour);
    return rules;
}

int appendRuleRow(MemTable& rules, const RuleItem& item)
{
    const int row = rules.appendRow();
    rules.setValue(row, rule_field::level, item.level);
    // An empty order leaves the order column as the new row had it, and the unused flag is always
    // written false.
    if (item.order)
        rules.setValue(row, rule_field::order, *item.order);
    rules.setValue(row, rule_field::code, item.code);
    rules.setValue(row, rule_field::name, item.name);
    rules.setValue(row, rule_field::colour, item.colour);
    rules.setValue(row, rule_field::unused, false);
    if (!item.members.isEmpty())
        rules.setValue(row, rule_field::members, item.members);
    return row;
}

void appendRoot(MemTable& rules, int rootColour)
{
    appendRuleRow(rules, {QStringLiteral("0"), 0, RootCode, RootName, rootColour, {}});
}

int rootRow(const MemTable& rules)
{
    return rules.find(rule_field::code, RootCode);
}

// Reshapes a stored table, whatever columns it kept, into the current rule layout through
// conformTo.
MemTable conformRules(const MemTable& stored)
{
    return conformTo(ruleTableLayout(), stored);
}

void orderRules(MemTable& rules)
{
    // Rows are ordered by level first, then by order within a level.
    rules.sortRows({{rules.fieldIndex(rule_field::level)}, {rules.fieldIndex(rule_field::order)}});
}

void dropInvalidLevels(MemTable& rules)
{
    // Walks backwards so that removing a row does not shift rows still to be checked.
    for (int row = rules.rowCount() - 1; row >= 0; --row)
        if (!isValidLevel(rules.text(row, rule_field::level)))
            rules.removeRow(row);
}

QStringList memberList(const QString& members)
{
    // Empty pieces are dropped: "A--B-" gives A and B.
    return members.split(u'-', Qt::SkipEmptyParts);
}

QString withMember(const QString& members, const QString& code)
{
    // There is no duplicate check; reconstruirRegra tests memberList before adding.
    return members.isEmpty() ? code : members + u'-' + code;
}

QString withoutMember(const QString& members, const QString& code)
{
    // Every occurrence is removed: "A-X-B-X" without X gives "A-B".
    QStringList kept = memberList(members);
    kept.removeAll(code);
    return kept.join(u'-');
}

bool hasEssay(const MemTable& rules)
{
    return rules.find(rule_field::code, EssayCode) >= 0;
}

void appendEssayRows(MemTable& rules)
{
    auto append = [&](const QString& level, int order, const QString& code, const QString& name,
                      const QString& members) {
        appendRuleRow(rules, {level, order, code, name, EssayColour, members});
    };
    QStringList components;
    for (int c = 1; c <= EssayComponents; ++c)
        components.append(componentCode(c));
    // The essay item sits on inner level 2 with order 1000, over one component per number. Each
    // component is on "R" with order 1000 + 100 × c and members "100", so component 2 gets order
    // 1200.
    append(QStringLiteral("2"), 1000, EssayCode, QStringLiteral("Redação"), components.join(u'-'));
    for (int c = 1; c <= EssayComponents; ++c)
        append(QStringLiteral("R"), 1000 + 100 * c, componentCode(c),
               QStringLiteral("Redação Comp ") + QString::number(c), QStringLiteral("100"));
}

void addEssay(MemTable& rules)
{
    // There is no check for an existing essay (hasEssay is that test), so a second call adds a
    // second block and a second root member.
    appendEssayRows(rules);
    const int root = rootRow(rules);
    // With no root row, the essay rows are still added, but no member list points at them.
    if (root >= 0)
        rules.setValue(root, rule_field::members,
                       withMember(rules.text(root, rule_field::members), EssayCode));
}

void removeEssay(MemTable& rules)
{
    QStringList codes{EssayCode};
    for (int c = 1; c <= EssayComponents; ++c)
        codes.append(componentCode(c));
    // Rows are matched by exact code, back to front, and then the essay code is stripped from the
    // root's members.
    for (int row = rules.rowCount() - 1; row >= 0; --row)
        if (codes.contains(rules.text(row, rule_field::code)))
            rules.removeRow(row);
    const int root = rootRow(rules);
    if (root >= 0)
        rules.setValue(root, rule_field::members,
                       withoutMember(rules.text(root, rule_field::members), EssayCode));
}

} // namespace corvela::rules
