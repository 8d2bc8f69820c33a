/*
 * Reads the rule sheet table once into a RulePlan. A first pass makes one PlannedRule per row,
 * with its kind from the level's first letter, code indexes in first-seen order and the element
 * list split. A second pass needs every code already known. It resolves sheets, question numbers,
 * essay weights, composite members and formulas, and records the special root and essay codes.
 * Finally gradingOrder sorts the rules by level, highest first.
 */
#include "core/correction/RulePlan.h"

#include "core/rules/RuleSheet.h"

#include <algorithm>

namespace corvela::correction {

namespace {

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Splits a formula at every occurrence of a member code that stands as a whole identifier, so M1
// never replaces the start of M10 and A never touches MAX.
void cutFormula(PlannedRule& rule, const QString& formula, const QStringList& memberCodes)
{
    // With members M1 and M10, "(M1+M10)/2" becomes the text pieces "(", "+" and ")/2" and the
    // members [M1, M10]. There is always one more text piece than there are members. A word that
    // is not a member, such as MAX or 10, stays in the text.
    QString piece;
    int i = 0;
    while (i < formula.size()) {
        if (!isIdentifierChar(formula.at(i))) {
            piece += formula.at(i++);
            continue;
        }
        int end = i;
        while (end < formula.size() && isIdentifierChar(formula.at(end)))
            ++end;
        const QString word = formula.mid(i, end - i);
        const int member = int(memberCodes.indexOf(word));
        if (member < 0) {
            piece += word;
        } else {
            rule.formulaText << piece;
            rule.formulaMembers.push_back(rule.members.at(member));
            piece.clear();
        }
        i = end;
    }
    rule.formulaText << piece;
}

PlannedRule::Kind kindOf(const QString& level)
{
    // An empty level has a null first character and so becomes Composite, as does any letter
    // outside A–P and R.
    const QChar first = level.isEmpty() ? QChar() : level.front();
    if (first >= u'A' && first <= u'P')
        return PlannedRule::Kind::Questions;
    if (first == u'R')
        return PlannedRule::Kind::Essay;
    return PlannedRule::Kind::Composite;
}

// Whole numbers only: "7.5" or "" gives the fallback.
int wholeNumber(const QString& text, int fallback)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

bool RulePlan::hasQuestionsOrEssay() const
{
    return std::any_of(rules.begin(), rules.end(),
                       [](const PlannedRule& r) { return r.kind != PlannedRule::Kind::Composite; });
}

RulePlan planRules(const MemTable& table, const QList<SheetInput>& sheets)
{
    RulePlan plan;
    // A missing field has index -1; text() then gives an empty string and colour stays 0.
    const int levelAt = table.fieldIndex(u"nv");
    const int codeAt = table.fieldIndex(u"cod");
    const int nameAt = table.fieldIndex(u"desc");
    const int colourAt = table.fieldIndex(u"cor");
    const int membersAt = table.fieldIndex(u"elementos");
    const int formulaAt = table.fieldIndex(u"formula");
    auto text = [&table](int row, int field) {
        return field < 0 ? QString() : table.value(row, field).toString();
    };

    for (int row = 0; row < table.rowCount(); ++row) {
        PlannedRule rule;
        // Only the first character of the level is kept.
        rule.level = text(row, levelAt).left(1);
        rule.kind = kindOf(rule.level);
        rule.code = text(row, codeAt).trimmed();
        rule.name = text(row, nameAt);
        rule.colour = colourAt < 0 ? 0 : table.value(row, colourAt).toInt();
        // Rows that repeat a code share one index; codes keeps the first occurrence.
        if (!plan.codes.contains(rule.code))
            plan.codes << rule.code;
        rule.codeIndex = plan.codeIndex(rule.code);
        const QString members = text(row, membersAt);
        rule.elementTexts = rules::memberList(members);
        plan.rules.push_back(std::move(rule));
    }

    for (int i = 0; i < int(plan.rules.size()); ++i) {
        PlannedRule& rule = plan.rules[i];
        switch (rule.kind) {
        case PlannedRule::Kind::Questions:
            // When several sheets share the letter the last one wins; with no match the sheet
            // stays -1.
            for (int s = 0; s < sheets.size(); ++s)
                if (sheets.at(s).letter == rule.level.front())
                    rule.sheet = s;
            for (const QString& element : std::as_const(rule.elementTexts))
                rule.questions.push_back(std::max(wholeNumber(element, 0), 0));
            break;
        case PlannedRule::Kind::Essay:
            // One rule is made per row, so the rule index i is also the row of its weight.
            rule.weight = wholeNumber(table.value(i, membersAt).toString(), 0);
            for (int k = 1; k <= 5; ++k)
                if (rule.code == rules::EssayCode + QString::number(k) && plan.essayParts[k - 1] < 0)
                    plan.essayParts[k - 1] = i;
            break;
        case PlannedRule::Kind::Composite: {
            for (const QString& element : std::as_const(rule.elementTexts))
                rule.members.push_back(plan.codeIndex(element.trimmed()));
            const QString formula =
                formulaAt < 0 ? QString() : table.value(i, formulaAt).toString().trimmed();
            // Only the first RED row counts, since essayCode is set for it below in this same
            // iteration. "max=20" gives 20, and anything not a whole number gives -1.
            if (rule.code == rules::EssayCode && plan.essayCode < 0) {
                QString maximum = formula.toLower();
                maximum.remove(QStringLiteral("max="));
                plan.essayMaximum = wholeNumber(maximum, -1);
            }
            // A "max=" formula states a maximum, not a calculation, so it is not cut.
            if (!formula.isEmpty() && !formula.contains(QStringLiteral("max="), Qt::CaseInsensitive)) {
                QStringList memberCodes;
                for (const QString& element : std::as_const(rule.elementTexts))
                    memberCodes << element.trimmed();
                cutFormula(rule, formula, memberCodes);
            }
            break;
        }
        }
        // The first row with the root code gives gerCode.
        if (rule.code == rules::RootCode && plan.gerCode < 0)
            plan.gerCode = rule.codeIndex;
        if (rule.code == rules::EssayCode && plan.essayCode < 0)
            plan.essayCode = rule.codeIndex;
    }

    plan.gradingOrder.resize(plan.rules.size());
    for (int i = 0; i < int(plan.rules.size()); ++i)
        plan.gradingOrder[i] = i;
    // Reversed comparison gives levels in descending order, and stable_sort keeps sheet order for
    // equal levels: levels C, A, C give the order 0, 2, 1.
    std::stable_sort(plan.gradingOrder.begin(), plan.gradingOrder.end(),
                     [&plan](int a, int b) { return plan.rules[b].level < plan.rules[a].level; });
    return plan;
}

} // namespace corvela::correction
