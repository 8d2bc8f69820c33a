#pragma once

#include "core/correction/CorrectionInput.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace corvela::correction {

// One row of the rule sheet, read once for the whole run.
struct PlannedRule
{
    enum class Kind
    {
        Questions, // level "A".."P": questions of one sheet
        Essay,     // level "R": one essay competence
        Composite  // any other level: combines other codes
    };
    Kind kind = Kind::Composite;
    QString level; // `nv`
    QString code;
    QString name; // `desc`
    int colour = 0;
    int codeIndex = -1;
    // Questions: the sheet (index into the sheet list, -1 when the project has no such sheet) and
    // the question numbers, 0 for an element that is not a number.
    int sheet = -1;
    QStringList elementTexts;
    std::vector<int> questions;
    // Essay competence: its weight. Composite: the codes it combines (index per element, -1 when no
    // row carries that code) and its formula.
    int weight = 0;
    std::vector<int> members;
    // The formula cut at every whole member code: text pieces with, between them, the member whose
    // value goes there. Empty when the row averages its members.
    QStringList formulaText;
    std::vector<int> formulaMembers;
    bool hasFormula() const { return !formulaText.isEmpty(); }
};

// The rule sheet as the correction uses it.
struct RulePlan
{
    QStringList codes;              // each distinct code once, in rule-sheet order
    std::vector<PlannedRule> rules; // in rule-sheet order
    std::vector<int> gradingOrder;  // indexes into rules: levels descending, ties in sheet order
    int gerCode = -1;
    int essayCode = -1;                       // "RED"
    int essayMaximum = -1;                    // the "max=" of the essay row, -1 when it has none
    int essayParts[5] = {-1, -1, -1, -1, -1}; // the rule index of "RED1".."RED5"

    bool hasQuestionsOrEssay() const;
    int codeIndex(const QString& code) const { return int(codes.indexOf(code)); }
};

RulePlan planRules(const MemTable& rules, const QList<SheetInput>& sheets);

} // namespace corvela::correction
