#pragma once

#include "core/correction/CorrectionInput.h"
#include "core/correction/Divisions.h"
#include "core/correction/ItemResponse.h"
#include "core/correction/QuestionStatistics.h"
#include "core/correction/RulePlan.h"
#include "core/correction/StudentRow.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace corvela::correction {

// A row of the group table: a case ("0"), its upper group ("3") or its lower group ("7").
struct GroupRow
{
    QString n;
    QString cs;
    QString fr;
    QString gr;
    QString sl;
    QString caso;
    std::vector<qint64> codeTenths; // mean value per rule code
    std::vector<int> percents;      // percentage right per question
};

// A row of the position table: where a unit, grade or class stands among its peers per code.
struct PositionRow
{
    QString cs;
    QString fr;
    QString gr;
    QString sl;
    QString caso;
    bool hasValues = false; // the whole exam has no peers: its values stay empty
    std::vector<qint64> codeTenths;
};

// A row of the group report table: the two packed lists the coordinator report prints.
struct CaseReport
{
    QString cs;
    QString caso;
    QByteArray materias;
    QByteArray questoes;
};

// The group, position and group report tables of a run, made per case from the division table.
class CoordinatorData
{
public:
    CoordinatorData(const CorrectionInput& input, const RulePlan& plan, const QuestionList& questions);

    // Group rows of every case and its two groups, each case's students grouped along its own order.
    void buildGroups(const std::vector<StudentRow>& students, const std::vector<Division>& divisions,
                     bool quartiles, const std::function<void(int done, int total)>& progress = {});
    // Position values of every unit, grade and class among its peers.
    void buildPositions();
    // The packed lists of every case; then the marks of the whole exam go back on the students.
    void buildReports(std::vector<StudentRow>& students, const std::vector<Division>& divisions,
                      const AnswerChoices& choices, bool quartiles,
                      const std::function<void(int done, int total)>& progress = {});

    const std::vector<GroupRow>& groups() const { return m_groups; }
    const std::vector<PositionRow>& positions() const { return m_positions; }
    const std::vector<CaseReport>& reports() const { return m_reports; }
    // The whole exam's three rows, which the item-response weights come from.
    QuestionPercentages wholeExam() const;

private:
    GroupRow& groupRow(const QString& caso, const QString& n, const QString& cs, const Division& division);
    void fillGroup(GroupRow& row, const std::vector<int>& members) const;
    CaseReport packCase(const Division& division, const std::vector<QuestionStatistic>& statistics) const;

    const CorrectionInput& m_input;
    const RulePlan& m_plan;
    const QuestionList& m_questions;
    // Read once from the graded students, so each group only adds up: per student, the value of
    // every code and whether every question was right.
    std::vector<qint64> m_tenths;
    std::vector<quint8> m_right;
    std::vector<GroupRow> m_groups;
    QHash<QString, int> m_groupByCase;
    std::vector<PositionRow> m_positions;
    std::vector<CaseReport> m_reports;
};

// The subject and question lists of a case, as packed into the group report table.
MemTable subjectListLayout();
MemTable questionListLayout();

} // namespace corvela::correction
