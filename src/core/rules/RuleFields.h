#pragma once

#include "core/memtable/MemTable.h"

#include <QStringView>

namespace corvela::rules {

// The rule sheet: a tree of items whose leaves (levels "A".."P", the sheet letter) hold question
// numbers and whose inner rows ("0" root, "1".."9") hold codes of other rows. Essay components sit
// on level "R".
namespace rule_field {
inline constexpr QStringView level = u"nv";
inline constexpr QStringView order = u"id";
inline constexpr QStringView code = u"cod";
inline constexpr QStringView name = u"desc";
inline constexpr QStringView colour = u"cor";
inline constexpr QStringView unused = u"ti_e";
inline constexpr QStringView members = u"elementos";
inline constexpr QStringView formula = u"formula";
} // namespace rule_field

// One sheet's questions allotted to sectors, one row per question.
namespace allocation_field {
inline constexpr QStringView question = u"Q";
inline constexpr QStringView paddedQuestion = u"N";
inline constexpr QStringView code = u"cod";
inline constexpr QStringView level = u"nv";
inline constexpr QStringView colour = u"cor";
inline constexpr QStringView sheet = u"fl";
inline constexpr QStringView orderCode = u"vs";
} // namespace allocation_field

// Empty tables with their columns.
MemTable ruleTableLayout();
MemTable allocationTableLayout();

} // namespace corvela::rules
