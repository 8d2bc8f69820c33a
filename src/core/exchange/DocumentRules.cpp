/*
 * Reads a document's rule sheet row by row into a rule table, then checks it as a tree. readRules
 * fills the table through JsonFields and stops at the first fault. Only a sheet read without fault
 * goes on to checkTree, which refuses codes that clash with result columns, a missing root and
 * members that point nowhere. Only a tree that passes goes on to checkReach, whose depth-first
 * ReachWalk refuses cycles and a root that leads to no question. Every refusal lands in the shared
 * JsonFields with the path of the row at fault.
 */
#include "core/exchange/DocumentRules.h"

#include "core/project/ProjectNames.h"
#include "core/rules/ResultColumnClash.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleSheet.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace corvela::exchange {

namespace {

// Prefix of every fault path here: at(Path, 2) gives "rules[2]", so a fault on the third row reads
// "rules[2].cod: ...".
const QString Path = QStringLiteral("rules");
// A school's rule sheet has tens of rows; the bound also keeps the walk below the stack's depth.
constexpr int MaxRuleRows = 2000;

void checkLeaf(JsonFields& fields, const QString& path, const QString& level, const QString& members,
               const QList<int>& questionCounts)
{
    // The level has exactly one character here, because readRules required it non-blank with at
    // most one character, and checkTree only runs when reading had no fault.
    const int sheet = project::sheetIndex(level.at(0));
    if (sheet < 1 || sheet > questionCounts.size()) {
        fields.fail(JsonFields::at(path, QStringLiteral("nv")),
                    QStringLiteral("a folha ") + level + QStringLiteral(" não existe no projeto"));
        return;
    }
    // questionCounts is indexed from 0 while sheets count from 1, so sheet 2 takes
    // questionCounts[1].
    const int questions = questionCounts.at(sheet - 1);
    for (const QString& member : rules::memberList(members)) {
        bool number = false;
        // Each member of a leaf must be a whole question number of its sheet. With 40 questions,
        // "0", "41" and "3a" are each refused, and only the first bad member is reported.
        const int question = member.toInt(&number);
        if (!number || question < 1 || question > questions) {
            fields.fail(JsonFields::at(path, QStringLiteral("elementos")),
                        QStringLiteral("questão %1 fora da folha %2 (%3 questões)")
                            .arg(member, level)
                            .arg(questions));
            return;
        }
    }
}

void checkTree(JsonFields& fields, const MemTable& rules, const QList<int>& questionCounts)
{
    // A sector's leaves on several sheets share its code, so codes may repeat.
    QSet<QString> codes;
    // Every code goes into the set, leaf or not, because the members of root and inner rows may
    // name any row's code.
    for (int row = 0; row < rules.rowCount(); ++row)
        codes.insert(rules.text(row, rules::rule_field::code));
    const QStringList codeList(codes.cbegin(), codes.cend());
    // Each row's code is tested against all codes, and the first clash stops the check at that
    // row's path.
    for (int row = 0; row < rules.rowCount(); ++row)
        if (const QString clash =
                rules::resultColumnClash(rules.text(row, rules::rule_field::code), codeList);
            !clash.isEmpty()) {
            fields.fail(JsonFields::at(JsonFields::at(Path, row), QStringLiteral("cod")), clash);
            return;
        }
    // The root row must exist and sit on the root level, since checkReach starts its walk from the
    // root code.
    const int root = rules::rootRow(rules);
    if (root < 0 || !rules::isRootLevel(rules.text(root, rules::rule_field::level))) {
        fields.fail(Path, QStringLiteral("falta a raiz ") + rules::RootCode + QStringLiteral(" no nível 0"));
        return;
    }
    // The loop stops at the first fault, whether checkLeaf or a member test set it.
    for (int row = 0; row < rules.rowCount() && !fields.failed(); ++row) {
        const QString path = JsonFields::at(Path, row);
        const QString level = rules.text(row, rules::rule_field::level);
        const QString members = rules.text(row, rules::rule_field::members);
        if (rules::isLeafLevel(level)) {
            checkLeaf(fields, path, level, members, questionCounts);
        } else if (rules::isRootLevel(level) || rules::isInnerLevel(level)) {
            // Only the first unknown member of a row is reported; the outer loop then stops on the
            // fault.
            for (const QString& member : rules::memberList(members))
                if (!codes.contains(member)) {
                    fields.fail(JsonFields::at(path, QStringLiteral("elementos")),
                                QStringLiteral("código ") + member + QStringLiteral(" não existe na regra"));
                    break;
                }
        }
    }
}

// Walks the codes below a code depth first, finding a code that leads back to itself and which codes
// lead to questions (or to the essay).
class ReachWalk
{
public:
    // Root and inner rows give the codes below them, and a code on several such rows gets all
    // their members in one list. Every other row's code is an end, a code that counts as reaching
    // questions.
    explicit ReachWalk(const MemTable& rules)
    {
        for (int row = 0; row < rules.rowCount(); ++row) {
            const QString code = rules.text(row, rules::rule_field::code);
            const QString level = rules.text(row, rules::rule_field::level);
            if (rules::isRootLevel(level) || rules::isInnerLevel(level))
                m_members[code] += rules::memberList(rules.text(row, rules::rule_field::members));
            else
                m_ends.insert(code);
        }
    }

    // Only codes that have members; ends have nothing to walk.
    QStringList codes() const { return m_members.keys(); }
    // The codes of the first cycle met, the first one repeated at the end; empty when none.
    const QStringList& cycle() const { return m_cycle; }
    // False for a code that has not been walked yet.
    bool reaches(const QString& code) const { return m_reaches.value(code); }

    // m_path is the chain of codes now being walked, and m_done holds codes whose walk has
    // finished. A code met again while still on m_path closes a cycle: with path X, Y, Z, visiting
    // Y gives the cycle Y, Z, Y. Once a cycle is found, every call returns at once and m_path is
    // left as it stands.
    void visit(const QString& code)
    {
        if (!m_cycle.isEmpty() || m_done.contains(code))
            return;
        if (const qsizetype at = m_path.indexOf(code); at >= 0) {
            m_cycle = m_path.mid(at) << code;
            return;
        }
        m_path.append(code);
        // A code reaches questions when it is an end itself or when any member reaches. A member
        // found in neither map adds nothing.
        bool reaches = m_ends.contains(code);
        for (const QString& member : m_members.value(code)) {
            visit(member);
            if (!m_cycle.isEmpty())
                return;
            reaches = reaches || m_reaches.value(member);
        }
        m_path.removeLast();
        // A code is marked done only after all its members are walked, so a later visit reuses
        // m_reaches instead of walking it again.
        m_done.insert(code);
        m_reaches.insert(code, reaches);
    }

private:
    QHash<QString, QStringList> m_members;
    QSet<QString> m_ends;
    QStringList m_path;
    QSet<QString> m_done;
    QHash<QString, bool> m_reaches;
    QStringList m_cycle;
};

// A code that leads back to itself would send grading round for ever, and a root that leads to no
// question grades nothing: both are refused here, naming the codes, not later at grading.
void checkReach(JsonFields& fields, const MemTable& rules)
{
    // Visiting the root first fills m_reaches for it. Visiting every other code afterwards also
    // finds cycles among codes the root does not lead to. A cycle is reported in preference to an
    // unreached root.
    ReachWalk walk(rules);
    walk.visit(rules::RootCode);
    for (const QString& code : walk.codes())
        walk.visit(code);
    if (!walk.cycle().isEmpty())
        fields.fail(Path, QStringLiteral("ciclo na regra: ") + walk.cycle().join(QStringLiteral(" > ")));
    else if (!walk.reaches(rules::RootCode))
        fields.fail(Path,
                    QStringLiteral("a raiz ") + rules::RootCode +
                        QStringLiteral(" não chega a nenhuma questão (nenhuma linha de folha abaixo dela)"));
}

} // namespace

MemTable readRules(JsonFields& fields, const QJsonArray& rows, const QList<int>& questionCounts)
{
    MemTable rules = rules::ruleTableLayout();
    // Too many rows is a fault up front, and the loop below then reads none of them.
    if (rows.size() > MaxRuleRows)
        fields.fail(Path, QStringLiteral("no máximo %1 linhas").arg(MaxRuleRows));
    for (qsizetype i = 0; i < rows.size() && !fields.failed(); ++i) {
        const QString path = JsonFields::at(Path, i);
        const QJsonObject o = fields.object(rows.at(i), path);
        fields.keys(o, path, {"nv", "id", "cod", "desc", "cor", "elementos", "formula"});
        // The level is tested against the valid levels only if no fault came first, so the first
        // fault stays the one reported.
        const QString level = fields.required(o, path, "nv", 1);
        if (!fields.failed() && !rules::isValidLevel(level))
            fields.fail(JsonFields::at(path, QStringLiteral("nv")),
                        QStringLiteral("nível inválido: use 0, 1-9, A-P ou R"));
        rules::RuleItem item;
        item.level = level;
        // A missing or refused id leaves the item's own order.
        if (const std::optional<int> order = fields.integer(o, path, "id", -999999, 999999))
            item.order = *order;
        item.code = fields.required(o, path, "cod", 4);
        item.name = fields.text(o, path, "desc", 20);
        item.colour =
            fields.integer(o, path, "cor", std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                .value_or(0);
        item.members = fields.text(o, path, "elementos", 1000);
        const QString formula = fields.text(o, path, "formula", 100);
        // A row with any fault is not appended, so the table holds only rows that were read whole.
        if (fields.failed())
            break;
        const int row = rules::appendRuleRow(rules, item);
        // An empty formula leaves the field as appendRuleRow set it.
        if (!formula.isEmpty())
            rules.setValue(row, rules::rule_field::formula, formula);
    }
    // checkTree runs before checkReach because it makes sure the root exists and every member
    // names a code, which the walk's result relies on.
    if (!fields.failed())
        checkTree(fields, rules, questionCounts);
    if (!fields.failed())
        checkReach(fields, rules);
    // The table is returned even after a fault; the caller reads the fault from fields.
    return rules;
}

} // namespace corvela::exchange
