#pragma once

#include "core/common/WinColour.h"
#include "core/memtable/MemTable.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvela::rules {

inline const QString RootCode = QStringLiteral("GER");
inline const QString RootName = QStringLiteral("Média Geral");
inline constexpr int RootColour = win_colour::fromRgb(150, 150, 150);
// The reconstruction marks the roots it builds with a colour of their own.
inline constexpr int RebuiltRootColour = win_colour::fromRgb(107, 117, 148);

inline const QString EssayCode = QStringLiteral("RED");
// The row a reconstruction makes of questions whose sector it could not find; it sits on the
// essay level "R" but holds question numbers, not points.
inline const QString UnknownSectorCode = QStringLiteral("XXX");
inline constexpr int EssayComponents = 5;

// Levels: "0" root, "1".."9" inner items, "A".."P" leaves (the sheet letter), "R" essay components.
bool isRootLevel(const QString& level);
bool isInnerLevel(const QString& level);
bool isLeafLevel(const QString& level);
bool isValidLevel(const QString& level);

// One item of a rule sheet as the builders write it; `ti_e` is always stored false.
struct RuleItem
{
    QString level;
    std::optional<int> order;
    QString code;
    QString name;
    int colour = 0;
    QString members;
};
int appendRuleRow(MemTable& rules, const RuleItem& item);

// The rule sheet holding only its root row.
MemTable newRuleSheet(int rootColour = RootColour);
void appendRoot(MemTable& rules, int rootColour = RootColour);
// The row of the root item, or -1.
int rootRow(const MemTable& rules);
// A rule sheet read from the catalogue, a file or another system, in the current layout.
MemTable conformRules(const MemTable& stored);
// By level, then by order number; rows with equal keys keep their order.
void orderRules(MemTable& rules);
// Deletes rows whose level is not "0".."9", "A".."P" or "R" ("Grava" of the editor).
void dropInvalidLevels(MemTable& rules);

// Members are joined by "-".
QStringList memberList(const QString& members);
// Adds a member at the end: "-" + code, or the code alone when there were none.
QString withMember(const QString& members, const QString& code);
// Every occurrence of the code as a whole member removed.
QString withoutMember(const QString& members, const QString& code);

bool hasEssay(const MemTable& rules);
// The essay item and its five components, without touching the root.
void appendEssayRows(MemTable& rules);
// The essay rows plus "RED" among the root's members.
void addEssay(MemTable& rules);
// The essay rows gone and "RED" out of the root's members.
void removeEssay(MemTable& rules);

} // namespace corvela::rules
