/*
 * Builds the empty rule sheet and allocation tables, one column per name from RuleFields.h in the
 * order listed here, each with its type and, for text columns, the figure given after the type.
 */
#include "core/rules/RuleFields.h"

namespace corvela::rules {

MemTable ruleTableLayout()
{
    // Column order matters to code that copies rows by field index: reconstruirRegra copies
    // subject items into the rebuilt sheet field by field because both come from this layout.
    return MemTable({
        {rule_field::level.toString(), FieldType::Text, 1},
        {rule_field::order.toString(), FieldType::Integer},
        {rule_field::code.toString(), FieldType::Text, 4},
        {rule_field::name.toString(), FieldType::Text, 20},
        {rule_field::colour.toString(), FieldType::Integer},
        {rule_field::unused.toString(), FieldType::Boolean},
        {rule_field::members.toString(), FieldType::Text, 1000},
        {rule_field::formula.toString(), FieldType::Text, 100},
    });
}

MemTable allocationTableLayout()
{
    // One row per allotted question; sheetAllocations later writes the sheet letter into both the
    // level and the sheet columns.
    return MemTable({
        {allocation_field::question.toString(), FieldType::Text, 5},
        {allocation_field::paddedQuestion.toString(), FieldType::Text, 3},
        {allocation_field::code.toString(), FieldType::Text, 4},
        {allocation_field::level.toString(), FieldType::Text, 1},
        {allocation_field::colour.toString(), FieldType::Integer},
        {allocation_field::sheet.toString(), FieldType::Text, 1},
        {allocation_field::orderCode.toString(), FieldType::Text, 5},
    });
}

} // namespace corvela::rules
