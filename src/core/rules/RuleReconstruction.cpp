/*
 * Rebuilds a rule sheet from the per-sheet question allocations. workTable flattens every
 * allocation table into one list sorted by order code, sheet and padded question. reconstruirRegra
 * then walks runs that share order code and sheet: each run becomes one leaf named from the
 * subjects table, and the leaves are gathered under one subject item per subject. A run whose
 * sector is unknown goes to an "R" row and marks the result incomplete. sheetAllocations supplies
 * the input with each sheet's letter stamped in, and notifyIncomplete shows the messages for the
 * incomplete case.
 */
#include "core/rules/RuleReconstruction.h"

#include "core/notify/Notifier.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetSet.h"
#include "core/rules/Allocation.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleSheet.h"

#include <algorithm>
#include <vector>

namespace corvela::rules {

namespace {

// One allocation row, reduced to what the grouping and the leaf building need.
struct Allotted
{
    QString key;   // vs + fl + N
    QString group; // vs + fl
    QString sheet;
    QString code;
    int colour = 0;
    int question = 0;
};

std::vector<Allotted> workTable(const QList<MemTable>& allocations)
{
    std::vector<Allotted> work;
    for (const MemTable& allocation : allocations) {
        for (int row = 0; row < allocation.rowCount(); ++row) {
            Allotted a;
            a.sheet = allocation.text(row, allocation_field::sheet);
            a.code = allocation.text(row, allocation_field::code).trimmed();
            a.colour = allocation.integer(row, allocation_field::colour);
            QString padded = allocation.text(row, allocation_field::paddedQuestion);
            // A blank or zero Q falls back to the N column, and a blank N is rebuilt from the
            // number, so every key ends in the padded form.
            a.question = allocation.text(row, allocation_field::question).trimmed().toInt();
            if (a.question == 0)
                a.question = padded.toInt();
            if (padded.isEmpty())
                padded = paddedQuestion(a.question);
            // The group is vs plus fl: questions with the same order code on one sheet become one
            // leaf.
            a.group = allocation.text(row, allocation_field::orderCode) + a.sheet;
            a.key = a.group + padded;
            work.push_back(std::move(a));
        }
    }
    // Keys are compared as text, which is why the padded question forms the key; the sort is
    // stable, so rows with equal keys keep their input order.
    std::stable_sort(work.begin(), work.end(),
                     [](const Allotted& x, const Allotted& y) { return x.key < y.key; });
    return work;
}

int subjectOf(const MemTable& subjects, const QString& subjectCode)
{
    // A subject row is one whose "codm" matches ignoring case and whose "c" column is "M". When
    // either column is missing, no subject is found, and each search resumes after the last hit.
    const int codeField = subjects.fieldIndex(u"codm");
    const int kindField = subjects.fieldIndex(u"c");
    if (codeField < 0 || kindField < 0)
        return -1;
    for (int row = subjects.find(codeField, subjectCode, 0, Qt::CaseInsensitive); row >= 0;
         row = subjects.find(codeField, subjectCode, row + 1, Qt::CaseInsensitive))
        if (subjects.value(row, kindField).toString().compare(u"M", Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

int sectorOf(const MemTable& subjects, const QString& code)
{
    const int field = subjects.fieldIndex(u"cods");
    // An empty code never matches; otherwise the first row whose "cods" equals the code, ignoring
    // case, is returned.
    return field < 0 || code.isEmpty() ? -1 : subjects.find(field, code, 0, Qt::CaseInsensitive);
}

void appendItem(MemTable& rules, const QString& level, const QString& code, const QString& name, int colour,
                const QString& members)
{
    appendRuleRow(rules, {level, std::nullopt, code, name, colour, members});
}

} // namespace

Reconstruction reconstruirRegra(const QList<MemTable>& allocations, const MemTable& subjects, bool essay,
                                bool automatic)
{
    Reconstruction result{newRuleSheet(RebuiltRootColour)};
    MemTable& rules = result.rules;
    if (essay)
        appendEssayRows(rules);
    MemTable subjectItems = ruleTableLayout();

    const std::vector<Allotted> work = workTable(allocations);
    // first jumps to end on each pass, so every work row belongs to exactly one run.
    for (std::size_t first = 0; first < work.size();) {
        std::size_t end = first;
        QStringList questions;
        while (end < work.size() && work[end].group == work[first].group)
            questions.append(QString::number(work[end++].question));
        // The run's last row supplies the sheet, code and colour for the leaf.
        const Allotted& last = work[end - 1];
        first = end;

        const int sector = sectorOf(subjects, last.code);
        if (sector < 0) {
            // Every unknown-sector run becomes its own "R" row coded UnknownSectorCode, with
            // colour 0; essayPoints skips that code, so these questions are not counted as essay
            // points.
            appendItem(rules, QStringLiteral("R"), UnknownSectorCode, QStringLiteral("não achei"), 0,
                       questions.join(u'-'));
            result.incomplete = true;
            continue;
        }
        appendItem(rules, last.sheet, last.code, subjects.text(sector, u"nomecurto"), last.colour,
                   questions.join(u'-'));
        const int subject = subjectOf(subjects, subjects.text(sector, u"codm"));
        if (subject < 0)
            continue;
        const QString subjectCode = subjects.text(subject, u"codm");
        // subjectItems holds one level-1 item per subject: the first sector met starts its members
        // and takes its colour, and later sectors are appended once each.
        const int item = subjectItems.find(rule_field::code, subjectCode);
        if (item < 0) {
            appendItem(subjectItems, QStringLiteral("1"), subjectCode, subjects.text(subject, u"nomecurto"),
                       last.colour, last.code);
            continue;
        }
        const QString members = subjectItems.text(item, rule_field::members);
        if (!memberList(members).contains(last.code))
            subjectItems.setValue(item, rule_field::members, withMember(members, last.code));
    }

    const int root = rootRow(rules);
    // Only automatic mode copies the subject items into the sheet and sets the root's members to
    // their codes, replacing what the root held; otherwise the subject items are dropped.
    if (automatic) {
        QStringList codes;
        for (int item = 0; item < subjectItems.rowCount(); ++item) {
            const int row = rules.appendRow();
            for (int field = 0; field < rules.fieldCount(); ++field)
                rules.setValue(row, field, subjectItems.value(item, field));
            codes.append(subjectItems.text(item, rule_field::code));
        }
        rules.setValue(root, rule_field::members, codes.join(u'-'));
    }
    // The essay goes last, so EssayCode ends the root's member list after the subjects.
    if (essay)
        rules.setValue(root, rule_field::members,
                       withMember(rules.text(root, rule_field::members), EssayCode));
    return result;
}

Result<QList<MemTable>> sheetAllocations(const project::SheetSet& sheets)
{
    QList<MemTable> allocations;
    // Sheets are numbered from 1, and the first sheet that fails stops the whole list.
    for (int sheet = 1; sheet <= sheets.sheetCount(); ++sheet) {
        auto allocation = storedAllocation(sheets, sheet);
        if (!allocation)
            return Result<QList<MemTable>>::failure(allocation.error());
        MemTable& table = allocation.value();
        const QString letter(project::sheetLetter(sheet));
        for (int row = 0; row < table.rowCount(); ++row) {
            // The level and sheet columns both take the letter, overwriting what the stored
            // allocation held.
            table.setValue(row, allocation_field::level, letter);
            table.setValue(row, allocation_field::sheet, letter);
        }
        allocations.append(std::move(table));
    }
    return allocations;
}

void notifyIncomplete(Notifier& notifier)
{
    // The modal message comes first, then the long-lasting error strip.
    notifier.avisoModal(IncompleteAllocation, IncompleteAllocationButton);
    notifier.aviso({Notice::Error, CompleteAllocation, Notice::LongRead});
}

} // namespace corvela::rules
