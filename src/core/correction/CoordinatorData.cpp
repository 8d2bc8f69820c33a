/*
 * Builds the per-case statistics a correction run saves: the group table, the position table and
 * the group report table. buildGroups first copies, per graded student, every code value and
 * whether each question was right into two flat arrays. It then sums them per case and per upper
 * and lower group. buildPositions ranks units, grades and classes from those group rows, and
 * buildReports packs each case's subject and question lists from the groups and positions, so the
 * three calls need that order. The work per case goes through inTwoHalves, while the shared tables
 * are filled afterwards in case order.
 */
#include "core/correction/CoordinatorData.h"

#include "core/correction/AnswerMatch.h"
#include "core/correction/ExactRound.h"
#include "core/correction/TwoHalves.h"
#include "core/memtable/MemTableImage.h"

#include <algorithm>
#include <array>

namespace corvela::correction {

namespace {

constexpr int ProgressStep = 10;

// Calls back on every tenth finished case and on the last, so a run of 25 reports 10, 20 and 25;
// an empty callback is skipped.
void report(const std::function<void(int, int)>& progress, int done, int total)
{
    if (progress && (done % ProgressStep == 0 || done == total))
        progress(done, total);
}

FieldDef text(const char* name, quint16 size)
{
    return {QString::fromLatin1(name), FieldType::Text, size};
}

FieldDef number(const char* name, FieldType type = FieldType::Integer)
{
    return {QString::fromLatin1(name), type};
}

// Turns a value in tenths into whole units through nearestFraction, e.g. 1234 tenths into about
// 123.
qint64 wholeOf(qint64 tenths)
{
    return nearestFraction(tenths, 10);
}

} // namespace

// ns, ns3 and ns7 hold the means of the whole case, its upper group and its lower group; aba holds
// the position value in whole units.
MemTable subjectListLayout()
{
    // Means of code values in 64 bits: a formula may make values far beyond what 32 bits hold.
    return MemTable({text("nv", 5), text("cod", 5), text("desc", 20), number("cor"),
                     number("ns", FieldType::LargeInt), number("ns3", FieldType::LargeInt),
                     number("ns7", FieldType::LargeInt), number("aba", FieldType::Float)});
}

// The first eight fields match the subject list, but ns to ns7 are percentages right; gab is the
// key letter, and a to e and r are the percentages of each answer choice.
MemTable questionListLayout()
{
    return MemTable({text("nv", 5), text("cod", 5), text("desc", 20), number("cor"), number("ns"),
                     number("ns3"), number("ns7"), number("aba", FieldType::Float), text("gab", 1),
                     number("a"), number("b"), number("c"), number("d"), number("e"), number("r")});
}

CoordinatorData::CoordinatorData(const CorrectionInput& input, const RulePlan& plan,
                                 const QuestionList& questions)
    : m_input(input), m_plan(plan), m_questions(questions)
{
}

// Finds the row of caso or appends one with the given n, cs and division names; a repeated caso
// keeps its first row's names. The reference points into m_groups, so it must be used before the
// next append can move the rows.
GroupRow& CoordinatorData::groupRow(const QString& caso, const QString& n, const QString& cs,
                                    const Division& division)
{
    const auto found = m_groupByCase.constFind(caso);
    if (found != m_groupByCase.constEnd())
        return m_groups[*found];
    m_groupByCase.insert(caso, int(m_groups.size()));
    GroupRow row;
    row.n = n;
    row.cs = cs;
    row.fr = division.fr;
    row.gr = division.gr;
    row.sl = division.sl;
    row.caso = caso;
    m_groups.push_back(std::move(row));
    return m_groups.back();
}

void CoordinatorData::fillGroup(GroupRow& row, const std::vector<int>& members) const
{
    // members are indices into the student table. Student i's slice starts at i times codes in
    // m_tenths and at i times questions in m_right.
    const qint64 k = qint64(members.size());
    const size_t codes = m_plan.codes.size();
    const size_t questions = size_t(m_questions.size());
    std::vector<qint64> sums(codes, 0);
    std::vector<qint64> right(questions, 0);
    for (int i : members) {
        const qint64* tenths = m_tenths.data() + size_t(i) * codes;
        for (size_t c = 0; c < codes; ++c)
            sums[c] += tenths[c];
        const quint8* flags = m_right.data() + size_t(i) * questions;
        for (size_t q = 0; q < questions; ++q)
            right[q] += flags[q];
    }
    row.codeTenths.assign(codes, 0);
    row.percents.assign(questions, 0);
    // An empty group keeps every mean and percentage at zero instead of dividing by zero.
    if (k == 0)
        return;
    for (size_t c = 0; c < codes; ++c)
        row.codeTenths[c] = nearestFraction(sums[c], k);
    for (size_t q = 0; q < questions; ++q)
        row.percents[q] = int(nearestFraction(right[q] * 100, k));
}

void CoordinatorData::buildGroups(const std::vector<StudentRow>& students,
                                  const std::vector<Division>& divisions, bool quartiles,
                                  const std::function<void(int, int)>& progress)
{
    const size_t questions = size_t(m_questions.size());
    const size_t codes = m_plan.codes.size();
    // The arrays are sized before the halves run, so the halves only write into slots that already
    // exist.
    m_right.assign(students.size() * questions, 0);
    m_tenths.assign(students.size() * codes, 0);
    std::vector<QByteArray> keys;
    // Keys are converted once to Latin-1 bytes and indexed by sheet, like each student's answers.
    for (const SheetInput& sheet : m_input.sheets)
        keys.push_back(sheet.key.toLatin1());
    inTwoHalves(int(students.size()), [&](int student) {
        const size_t i = size_t(student);
        quint8* flags = m_right.data() + i * questions;
        for (size_t q = 0; q < questions; ++q) {
            const QuestionList::Question& question = m_questions.questions[q];
            flags[q] =
                answeredRight(keys[question.sheet], students[i].answers[question.sheet], question.number);
        }
        qint64* tenths = m_tenths.data() + i * codes;
        for (size_t c = 0; c < codes; ++c)
            tenths[c] = students[i].values[c].tenths;
    });

    // Each case is marked and summed on its own, two cases at a time; the rows then go into the
    // table in case order.
    const int total = int(divisions.size());
    std::vector<std::array<GroupRow, 3>> rows(divisions.size());
    inTwoHalves(
        total,
        [&](int d) {
            const Division& division = divisions[d];
            // ordered lists the case's students by points; groupMark puts position i of n in the
            // upper group '3', the lower group '7' or neither, using the quartiles setting passed
            // in.
            const std::vector<int> ordered = orderedByPoints(students, division.students);
            const qint64 n = qint64(ordered.size());
            std::vector<int> upper;
            std::vector<int> lower;
            for (qint64 i = 1; i <= n; ++i) {
                const char mark = groupMark(i, n, quartiles);
                if (mark == '3')
                    upper.push_back(ordered[i - 1]);
                else if (mark == '7')
                    lower.push_back(ordered[i - 1]);
            }
            // Student-table order keeps the sums walking memory forwards.
            std::sort(upper.begin(), upper.end());
            std::sort(lower.begin(), lower.end());
            // Slot 0 holds the whole case, slot 1 the upper group and slot 2 the lower, matching
            // the suffixes given to them below.
            fillGroup(rows[d][0], division.students);
            fillGroup(rows[d][1], upper);
            fillGroup(rows[d][2], lower);
        },
        [&](int done) {
            // Progress counts finished cases, capped at the total.
            report(progress, std::min(done, total), total);
            return true;
        });
    // The hash and rows are rebuilt from nothing on each call; groupRow changes both, so it runs
    // here rather than inside the halves.
    m_groups.clear();
    m_groupByCase.clear();
    for (int d = 0; d < total; ++d) {
        const Division& division = divisions[d];
        // A case "X" of cs "Fr" gives the rows "X", "X30" and "X70", with n "0", "3" and "7" and
        // cs "Fr", "Fr3" and "Fr7".
        const QString casos[3] = {division.caso, division.caso + QStringLiteral("30"),
                                  division.caso + QStringLiteral("70")};
        const QString ns[3] = {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("7")};
        const QString cs[3] = {division.cs, division.cs + u'3', division.cs + u'7'};
        for (int g = 0; g < 3; ++g) {
            GroupRow& row = groupRow(casos[g], ns[g], cs[g], division);
            row.codeTenths = std::move(rows[d][g].codeTenths);
            row.percents = std::move(rows[d][g].percents);
        }
    }
}

void CoordinatorData::buildPositions()
{
    // There is one position row per whole-case group row, keyed by caso; rows whose cs is not Fr,
    // Gr or Sl keep hasValues false and no values.
    m_positions.clear();
    QHash<QString, int> byCase;
    for (const GroupRow& group : m_groups) {
        if (group.n != u"0")
            continue;
        byCase.insert(group.caso, int(m_positions.size()));
        m_positions.push_back({group.cs, group.fr, group.gr, group.sl, group.caso, false, {}});
    }
    const int codes = int(m_plan.codes.size());
    // Each level is ranked only among the rows of that same level, and q is how many there are.
    for (const char* level : {"Fr", "Gr", "Sl"}) {
        std::vector<int> rows;
        for (int g = 0; g < int(m_groups.size()); ++g)
            if (m_groups[g].cs == QLatin1StringView(level))
                rows.push_back(g);
        // Only whole-case rows carry the bare level; their groups are "Fr3", "Fr7".
        const qint64 q = qint64(rows.size());
        if (q == 0)
            continue;
        for (int g : rows) {
            PositionRow& position = m_positions[byCase.value(m_groups[g].caso)];
            position.hasValues = true;
            position.codeTenths.assign(codes, 0);
        }
        for (int c = 0; c < codes; ++c) {
            std::vector<int> ordered = rows;
            // Orders by mean, highest first; the stable sort keeps group-table order among ties.
            std::stable_sort(ordered.begin(), ordered.end(), [this, c](int a, int b) {
                return m_groups[a].codeTenths[c] > m_groups[b].codeTenths[c];
            });
            // Values start at 1000 and drop only where the next row's mean differs, to 1000 × (q −
            // j) / q, with j one past the rows already seen. With q = 4 distinct means the rows
            // get 1000, 500, 250 and 0; if the top two tie, both get 1000, the third gets 250 and
            // the fourth gets 0.
            qint64 value = 1000;
            qint64 j = 1;
            for (size_t r = 0; r < ordered.size(); ++r) {
                ++j;
                m_positions[byCase.value(m_groups[ordered[r]].caso)].codeTenths[c] = value;
                if (r + 1 < ordered.size() &&
                    m_groups[ordered[r + 1]].codeTenths[c] != m_groups[ordered[r]].codeTenths[c])
                    value = nearestFraction(1000 * (q - j), q);
            }
        }
    }
}

CaseReport CoordinatorData::packCase(const Division& division,
                                     const std::vector<QuestionStatistic>& statistics) const
{
    MemTable subjects = subjectListLayout();
    MemTable questions = questionListLayout();
    // These map a code, a question name and a statistic's que to their line, so each appears once
    // however many rules or passes name it.
    QHash<QString, int> subjectLine;
    QHash<QString, int> questionLine;
    QHash<QString, int> statisticLine;
    for (int i = 0; i < int(statistics.size()); ++i)
        statisticLine.insert(statistics[i].que, i);

    const PositionRow* position = nullptr;
    // The last position row with this caso is used; if there is none, aba stays 0.
    for (const PositionRow& row : m_positions)
        if (row.caso == division.caso)
            position = &row;

    const QString casos[3] = {division.caso, division.caso + QStringLiteral("30"),
                              division.caso + QStringLiteral("70")};
    const char* meanField[3] = {"ns", "ns3", "ns7"};
    // Pass 0 fills the whole case's ns column and every descriptive field; passes 1 and 2 only add
    // ns3 and ns7 from the upper and lower groups, which stay 0 when their group row is missing.
    for (int pass = 0; pass < 3; ++pass) {
        const auto group = m_groupByCase.constFind(casos[pass]);
        const GroupRow* row = group == m_groupByCase.constEnd() ? nullptr : &m_groups[*group];
        const QString field = QString::fromLatin1(meanField[pass]);
        for (const PlannedRule& rule : m_plan.rules) {
            // Rules that share a code share one line, and a later rule's pass-0 writes replace the
            // earlier ones.
            int line = subjectLine.value(rule.code, -1);
            if (line < 0) {
                line = subjects.appendRow();
                subjectLine.insert(rule.code, line);
            }
            const qint64 mean = row ? wholeOf(row->codeTenths[rule.codeIndex]) : 0;
            subjects.setValue(line, field, mean);
            if (pass == 0) {
                const bool leafOrEssay = rule.kind != PlannedRule::Kind::Composite;
                // Leaf and essay rules show level "A"; composite rules keep their own level.
                subjects.setValue(line, u"nv", leafOrEssay ? QStringLiteral("A") : rule.level);
                subjects.setValue(line, u"cod", rule.code);
                subjects.setValue(line, u"desc", rule.name);
                subjects.setValue(line, u"cor", rule.colour);
                const bool placed = position && position->hasValues;
                // Position values are in tenths, so the top rank of 1000 shows as 100.0.
                subjects.setValue(line, u"aba",
                                  placed ? double(position->codeTenths[rule.codeIndex]) / 10 : 0.0);
            }
            if (rule.kind != PlannedRule::Kind::Questions)
                continue;
            for (const QString& element : rule.elementTexts) {
                // A question is named by level, an underscore and the trimmed element: level "L"
                // and element " 3 " give "L_3". That name finds both its percentage slot and its
                // answer statistics.
                const QString name = rule.level + u'_' + element.trimmed();
                int qline = questionLine.value(name, -1);
                if (qline < 0) {
                    qline = questions.appendRow();
                    questionLine.insert(name, qline);
                }
                const int q = m_questions.find(name);
                // A name missing from the question list gets 0 here and an empty key letter in
                // pass 0.
                questions.setValue(qline, field, row && q >= 0 ? row->percents[q] : 0);
                if (pass != 0)
                    continue;
                questions.setValue(qline, u"nv", rule.code);
                questions.setValue(qline, u"cod", name);
                questions.setValue(qline, u"desc", rule.name);
                questions.setValue(qline, u"cor", rule.colour);
                questions.setValue(qline, u"gab",
                                   q >= 0 ? QString(QChar(m_questions.questions[q].key)) : QString());
                const int stat = statisticLine.value(name, -1);
                // a to e take the first five choice percentages in order and r the sixth; a
                // question with no statistic gets 0 in each.
                const char* letters[6] = {"a", "b", "c", "d", "e", "r"};
                for (int c = 0; c < 6; ++c)
                    questions.setValue(qline, QString::fromLatin1(letters[c]),
                                       stat < 0 ? 0 : statistics[stat].percent[c]);
            }
        }
    }
    // Both lists are packed into byte arrays for the materias and questoes columns.
    return {division.cs, division.caso, memtable_image::write(subjects), memtable_image::write(questions)};
}

void CoordinatorData::buildReports(std::vector<StudentRow>& students, const std::vector<Division>& divisions,
                                   const AnswerChoices& choices, bool quartiles,
                                   const std::function<void(int, int)>& progress)
{
    // divisions must not be empty, because the whole exam's marks come from divisions.front();
    // buildPositions must have run first, or aba reads no position values.
    const int total = int(divisions.size());
    std::vector<CaseReport> packs(divisions.size());
    // Each case's answer statistics and packed lists are made on their own, written only into that
    // case's slot of packs.
    inTwoHalves(
        total, [&](int d) { packs[d] = packCase(divisions[d], choices.statistics(divisions[d].students)); },
        [&](int done) {
            report(progress, std::min(done, total), total);
            return true;
        });
    m_reports.clear();
    QHash<QString, int> byCase;
    for (CaseReport& packed : packs) {
        const auto found = byCase.constFind(packed.caso);
        // A repeated caso keeps its first place in the table but takes the later pack.
        if (found != byCase.constEnd()) {
            m_reports[*found] = std::move(packed);
        } else {
            byCase.insert(packed.caso, int(m_reports.size()));
            m_reports.push_back(std::move(packed));
        }
    }
    // The whole exam is always the first case, with every student.
    markGroups(students, orderedByPoints(students, divisions.front().students), quartiles);
}

QuestionPercentages CoordinatorData::wholeExam() const
{
    QuestionPercentages p;
    const int questions = m_questions.size();
    // Rows 0 to 2 are the first case's whole, upper and lower groups, since buildGroups appends
    // them first; a missing row gives 0 for every question.
    auto row = [&](int index) {
        return index < int(m_groups.size()) ? m_groups[index].percents : std::vector<int>(questions, 0);
    };
    p.whole = row(0);
    p.upper = row(1);
    p.lower = row(2);
    return p;
}

} // namespace corvela::correction
