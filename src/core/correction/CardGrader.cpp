/*
 * Grades one student row against a correction input and a rule plan. The constructor prepares each
 * sheet's key as Latin-1 bytes and, when booklets are on, one conversion per booklet. grade()
 * remaps answers by booklet, scores the essay, then runs the planned rules in grading order.
 * Question rules add right answers to the row's points, and composite rules combine their members'
 * values and points. Results go into the row's values, points and per-question marks.
 */
#include "core/correction/CardGrader.h"

#include "core/correction/AnswerMatch.h"
#include "core/correction/ExactRound.h"
#include "core/correction/ValueText.h"
#include "core/correction/formula/FormulaEvaluator.h"

namespace corvela::correction {

namespace {

constexpr int BookletMapWidth = 10;
constexpr int EssayParts = 5;

// An essay competence mark: "0".."9" are 0 to 90, "A" is 100, anything else 0.
qint64 essayMark(char c)
{
    if (c >= '0' && c <= '9')
        return 10 * (c - '0');
    return c == 'A' ? 100 : 0;
}

} // namespace

CardGrader::CardGrader(const CorrectionInput& input, const RulePlan& plan, bool gerByPoints)
    : m_input(input), m_plan(plan), m_gerByPoints(gerByPoints)
{
    // Both lists hold one entry per sheet, indexed like the row's answers; without booklets, each
    // conversion list stays empty and is never read.
    for (const SheetInput& sheet : input.sheets) {
        m_keys.push_back(sheet.key.toLatin1());
        std::vector<project::BookletConversion> conversions;
        if (input.booklets)
            for (int booklet = project::FirstBooklet; booklet <= project::LastBooklet; ++booklet)
                conversions.push_back(project::bookletConversion(sheet.booklet, booklet, sheet.key));
        m_booklets.push_back(std::move(conversions));
    }
}

void CardGrader::grade(StudentRow& row) const
{
    const int sheets = int(m_input.sheets.size());
    row.marks.resize(sheets);
    // Marks start as the answers from before booklet remapping, padded with '0' to the sheet's
    // question count, with longer answers kept whole. gradeQuestions then overwrites each planned
    // question with '1' or '0'.
    for (int s = 0; s < sheets; ++s)
        row.marks[s] = row.answers[s].leftJustified(m_input.sheets.at(s).questions, '0');
    if (m_input.booklets)
        mapBooklets(row);

    row.ptos = gradeEssay(row);
    for (int index : m_plan.gradingOrder) {
        const PlannedRule& rule = m_plan.rules[index];
        if (rule.kind == PlannedRule::Kind::Questions)
            row.ptos += gradeQuestions(rule, row);
        else if (rule.kind == PlannedRule::Kind::Composite)
            gradeComposite(rule, row);
    }
    if (m_gerByPoints && m_plan.gerCode >= 0) {
        // Total points become a percentage of the input's points; a zero total counts as 1 so the
        // division never divides by zero.
        const qint64 points = m_input.points == 0 ? 1 : m_input.points;
        row.values[m_plan.gerCode] = storedValue(CodeValue::whole(nearestFraction(row.ptos * 100, points)));
    }
}

void CardGrader::mapBooklets(StudentRow& row) const
{
    const QString map = row.cad.leftJustified(BookletMapWidth, u'0');
    for (int s = 0; s < int(m_input.sheets.size()); ++s) {
        // Sheet s reads digit s of the cad, padded with '0' to at least ten characters. A
        // non-digit, or a booklet outside FirstBooklet..LastBooklet, leaves that sheet's answers
        // as read.
        const QChar digit = s < map.size() ? map.at(s) : QChar(u'0');
        const int booklet = digit.isDigit() ? digit.digitValue() : 0;
        if (booklet < project::FirstBooklet || booklet > project::LastBooklet)
            continue;
        row.answers[s] = m_booklets[s][booklet - project::FirstBooklet].apply(row.answers[s],
                                                                              m_input.sheets.at(s).questions);
    }
}

qint64 CardGrader::gradeEssay(StudentRow& row) const
{
    if (!m_input.essay || m_plan.essayCode < 0)
        return 0;
    // Padding with 18 '0' gives each of the five parts a character even when the essay text is
    // short or empty, so missing parts get a mark of 0.
    const QByteArray data = row.essay.toLatin1() + QByteArray(18, '0');
    qint64 weightSum = 0;
    qint64 pointSum = 0;
    for (int k = 0; k < EssayParts; ++k) {
        const int index = m_plan.essayParts[k];
        if (index < 0)
            continue;
        const PlannedRule& rule = m_plan.rules[index];
        const qint64 value = essayMark(data.at(k));
        // A part's points are its mark times the rule's weight over 100, rounded by
        // nearestFraction; a mark of '7' is worth 70.
        const qint64 points = nearestFraction(value * rule.weight, 100);
        weightSum += rule.weight;
        pointSum += points;
        row.values[rule.codeIndex] = CodeValue::whole(value);
        row.points[rule.codeIndex] = points;
    }
    // An essay maximum of -1 keeps the part points as they are; any other maximum rescales them so
    // that the full weight sum earns essayMaximum.
    if (m_plan.essayMaximum == -1)
        return pointSum;
    // Weights that sum to 0 leave nothing to scale by: the essay then adds no points.
    if (pointSum < 1 || weightSum <= 0)
        return 0;
    return nearestFraction(qint64(m_plan.essayMaximum) * pointSum, weightSum);
}

qint64 CardGrader::gradeQuestions(const PlannedRule& rule, StudentRow& row) const
{
    static const QByteArray none;
    // A rule with no sheet grades against an empty key and empty answers: each question then
    // compares ' ' with 'x' or '\0', so none is right.
    const QByteArray& key = rule.sheet < 0 ? none : m_keys[rule.sheet];
    const QByteArray& answers = rule.sheet < 0 ? none : row.answers[rule.sheet];
    QByteArray* marks = rule.sheet < 0 ? nullptr : &row.marks[rule.sheet];
    qint64 right = 0;
    for (int q : rule.questions) {
        const bool isRight = answeredRight(key, answers, q);
        if (marks && q > 0 && q <= marks->size())
            (*marks)[q - 1] = isRight ? '1' : '0';
        right += isRight ? 1 : 0;
    }
    const qint64 count = qint64(rule.questions.size());
    // The value is the share right, as a percentage with one decimal from tenthsOf: 3 right out of
    // 4 gives 75 percent, and a rule with no questions gives 0.
    row.values[rule.codeIndex] = CodeValue::oneDecimal(count == 0 ? 0 : tenthsOf(right * 100, count));
    row.points[rule.codeIndex] = right;
    return right;
}

void CardGrader::gradeComposite(const PlannedRule& rule, StudentRow& row) const
{
    qint64 points = 0;
    // Points are summed across members. The value is either the plain mean of the members' tenths
    // or the formula's result.
    for (int member : rule.members)
        points += row.pointsOf(member);
    row.points[rule.codeIndex] = points;

    if (!rule.hasFormula()) {
        qint64 sum = 0;
        for (int member : rule.members)
            sum += row.valueTenths(member);
        const qint64 count = qint64(rule.members.size());
        row.values[rule.codeIndex] =
            storedValue(CodeValue::oneDecimal(count == 0 ? 0 : nearestFraction(sum, count)));
        return;
    }
    // The expression alternates formulaText pieces with member values, so formulaText holds one
    // more piece than formulaMembers; a member index below 0 contributes "0".
    QString expression = QStringLiteral("x_resu:=") + rule.formulaText.front();
    for (int i = 0; i < int(rule.formulaMembers.size()); ++i) {
        const int member = rule.formulaMembers[i];
        expression += member < 0 ? QStringLiteral("0") : formulaText(row.values[member]);
        expression += rule.formulaText.at(i + 1);
    }
    row.values[rule.codeIndex] = formulaValue(evaluateFormula(expression));
}

} // namespace corvela::correction
