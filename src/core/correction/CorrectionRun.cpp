/*
 * Runs one correction over a loaded batch and saves its result tables only at the end.
 * runCorrection first checks the rule plan, the reference name and the rule sheet. It then builds
 * one StudentRow per card, grades the rows, and builds divisions, coordinator groups and reports,
 * item-response scores, ranks and question statistics, in that order. RunLog wraps the optional
 * observer callbacks and times each step. Stop requests are polled every RowStep rows and between
 * steps, and a stop returns StoppedError before the folder is made or any table is saved.
 */
#include "core/correction/CorrectionRun.h"

#include "core/correction/CardGrader.h"
#include "core/correction/CoordinatorData.h"
#include "core/correction/Divisions.h"
#include "core/correction/ItemResponse.h"
#include "core/correction/QuestionStatistics.h"
#include "core/correction/Ranking.h"
#include "core/correction/ResultWriter.h"
#include "core/correction/RulePlan.h"
#include "core/correction/TwoHalves.h"
#include "core/data/SqlNames.h"
#include "core/rules/ResultColumnClash.h"

#include <QDir>
#include <QElapsedTimer>

namespace corvela::correction {

namespace {

// Rows between progress reports and stop checks: with 45 cards, rows reports at 20, 40 and 45,
// because the last row is always reported.
constexpr int RowStep = 20;
const QString Rule = QString(34, u'=');

// The run's log: a line per step, its duration appended when the next one starts.
class RunLog
{
public:
    explicit RunLog(const RunObserver& observer) : m_observer(observer) {}
    // Ending an open step here means an early return still appends that step's duration.
    ~RunLog() { endStep(); }

    void line(const QString& text) const
    {
        if (m_observer.log)
            m_observer.log(text);
    }
    void beginStep(const QString& text)
    {
        // The previous step is closed first because append adds to the last log line, so its
        // duration must land before the new step's line is written.
        endStep();
        line(text);
        m_clock.start();
    }
    void endStep()
    {
        // A clock that was never started or was already invalidated means no step is open, so a
        // second endStep appends nothing.
        if (!m_clock.isValid())
            return;
        if (m_observer.append)
            m_observer.append(QStringLiteral("  ") + QString::number(m_clock.elapsed()) +
                              QStringLiteral(" mseg."));
        m_clock.invalidate();
    }
    void wheel(int step) const
    {
        if (m_observer.step)
            m_observer.step(step);
    }
    void rows(int done, int total) const
    {
        if (m_observer.rows && (done % RowStep == 0 || done == total))
            m_observer.rows(done, total);
    }
    // With no stopRequested callback, the run is never stopped.
    bool stopped() const { return m_observer.stopRequested && m_observer.stopRequested(); }

private:
    const RunObserver& m_observer;
    QElapsedTimer m_clock;
};

// Fills the identity fields from the roster when the card's na is known. Answers get one entry per
// sheet. Values and points are sized to the plan's codes and set empty or to NoPoints, for grading
// to fill.
StudentRow studentRow(const CardInput& card, int id, const CorrectionInput& input, int codes)
{
    StudentRow row;
    row.id = id;
    row.na = card.na;
    row.ngi = card.ngi;
    row.cad = card.cad;
    const auto known = input.roster.constFind(card.na);
    if (known != input.roster.constEnd()) {
        row.nome = known->nome;
        row.numero = known->numero;
        row.fr = known->fr;
        row.gr = known->gr;
        row.sl = known->sl;
    } else {
        // An unknown na still gets a row: its name is the na plus " s/c", and its unit, grade and
        // class take the dash texts, so such students share cases in buildDivisions.
        row.nome = card.na + QStringLiteral(" s/c");
        row.numero = card.na;
        row.fr = QStringLiteral("----");
        row.gr = QStringLiteral("---");
        row.sl = QStringLiteral("-");
    }
    row.answers.reserve(input.sheets.size());
    // Sheets the card has no answers for get an empty array, so later steps can index answers by
    // sheet for every sheet.
    for (int s = 0; s < input.sheets.size(); ++s)
        row.answers.push_back(s < card.answers.size() ? card.answers.at(s).toLatin1() : QByteArray());
    if (input.essay)
        row.essay = card.essay;
    row.values.assign(codes, CodeValue{});
    row.points.assign(codes, NoPoints);
    return row;
}

Result<RunSummary> stopped()
{
    return Result<RunSummary>::failure(StoppedError);
}

} // namespace

Result<RunSummary> runCorrection(const CorrectionInput& input, const CorrectionOptions& options,
                                 const RunObserver& observer)
{
    QElapsedTimer whole;
    whole.start();
    RunLog log(observer);
    log.line(QStringLiteral("Inicio Correção"));
    log.wheel(0);

    // There are three refusals before any work: a plan with no question or essay, a projr that
    // tableName rejects, and a rule-sheet clash, each returned as its own error.
    const RulePlan plan = planRules(input.rules, input.sheets);
    if (!plan.hasQuestionsOrEssay()) {
        log.line(QStringLiteral("ABANDONA...."));
        return Result<RunSummary>::failure(NoQuestionsNotice);
    }
    if (auto checked = data::tableName(input.projr); !checked)
        return Result<RunSummary>::failure(checked.error());
    if (const QString clash = rules::ruleSheetClash(input.rules); !clash.isEmpty())
        return Result<RunSummary>::failure(clash);

    log.wheel(1);
    log.beginStep(QStringLiteral("Gabaritos    "));
    const QuestionList questions = listQuestions(input.sheets);

    log.beginStep(QStringLiteral("Prepara lotes"));
    const int total = int(input.cards.size());
    log.line(QStringLiteral("TOTAL DE PROVAS: ") + QString::number(total));
    log.beginStep(QStringLiteral("Carrega alternativas"));
    std::vector<StudentRow> students;
    students.reserve(input.cards.size());
    const int codes = int(plan.codes.size());
    // i + 1 becomes the student id, so ids run from 1 in card order. A stop is checked only on
    // every RowStep-th row.
    for (int i = 0; i < total; ++i) {
        students.push_back(studentRow(input.cards[i], i + 1, input, codes));
        log.rows(i + 1, total);
        if ((i + 1) % RowStep == 0 && log.stopped())
            return stopped();
    }

    log.wheel(2);
    log.beginStep(QStringLiteral("Correção primária"));
    // Cards are graded each on its own row, so two cores share them.
    const CardGrader grader(input, plan, options.gerByPoints);
    // The progress callback clamps done to total, and it returns false only at a multiple of
    // RowStep when a stop is asked; a false result from inTwoHalves ends the run as stopped.
    const bool graded = inTwoHalves(
        total, [&](int i) { grader.grade(students[i]); },
        [&log, total](int done) {
            log.rows(std::min(done, total), total);
            return done % RowStep != 0 || !log.stopped();
        });
    if (!graded)
        return stopped();

    log.beginStep(QStringLiteral("Totalizadores"));
    const std::vector<Division> divisions = buildDivisions(students, input.projr, options.areaOnly);

    log.beginStep(QStringLiteral("Coordenador"));
    CoordinatorData coordinator(input, plan, questions);
    // Case counts are scaled by RowStep so that every case passes the filter in RunLog::rows. For
    // example, case 3 of 7 reports 60 of 140.
    const auto caseProgress = [&log](int done, int all) { log.rows(done * RowStep, all * RowStep); };
    log.beginStep(QStringLiteral("  -totaliza"));
    coordinator.buildGroups(students, divisions, options.quartiles, caseProgress);
    if (log.stopped())
        return stopped();
    log.beginStep(QStringLiteral("  -rank coord"));
    coordinator.buildPositions();
    log.beginStep(QStringLiteral("  -Produz médias"));
    const AnswerChoices choices(students, input.sheets);
    coordinator.buildReports(students, divisions, choices, options.quartiles, caseProgress);
    log.wheel(3);
    if (log.stopped())
        return stopped();

    log.beginStep(QStringLiteral("Calculo TRI "));
    // Reads the whole-exam percentages that the coordinator steps produced, so it must follow
    // them.
    const ItemResponseMaximum tri = scoreItemResponse(students, input.sheets, coordinator.wholeExam(),
                                                      options.triDiscrimination, options.normaliseTri);
    log.wheel(4);

    log.beginStep(QStringLiteral(" Rank"));
    rankStudents(students, options.rank, plan.gerCode);
    log.wheel(5);

    // Report cards are made later from the saved tables; the run leaves their table empty.
    log.beginStep(QStringLiteral("Construindo Boletins"));
    log.wheel(6);

    log.beginStep(QStringLiteral("Produz questões"));
    // The whole exam is the first case, with every student.
    const std::vector<QuestionStatistic> statistics = choices.statistics(divisions.front().students);
    if (observer.questions)
        observer.questions(int(statistics.size()), int(statistics.size()));
    log.wheel(7);
    if (log.stopped())
        return stopped();

    // Closes the last step so that its duration is appended before the total-time lines.
    log.endStep();

    RunSummary summary;
    summary.cards = total;
    // Whole seconds, truncated: 2999 ms gives 2.
    summary.seconds = int(whole.elapsed() / 1000);
    summary.triMax = tri.label;
    summary.triMaxCaption = tri.caption;
    log.line(Rule);
    log.line(QStringLiteral("      Tempo Total=") + QString::number(summary.seconds) +
             QStringLiteral(" Segundos."));
    const RunResults results{input, plan, questions, students, divisions, coordinator, statistics};
    // The folder is made only after every computation, so a failure here still leaves nothing
    // saved.
    if (!QDir().mkpath(input.folder))
        return Result<RunSummary>::failure(QStringLiteral("pasta do projeto inacessível: ") + input.folder);
    if (Status saved = saveResultTables(results); !saved)
        return Result<RunSummary>::failure(saved.error());
    log.line(Rule);
    return summary;
}

} // namespace corvela::correction
