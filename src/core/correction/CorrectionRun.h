#pragma once

#include "core/common/Result.h"
#include "core/correction/CorrectionInput.h"
#include "core/correction/CorrectionOptions.h"

#include <QString>

#include <functional>

namespace corvela::correction {

// How a run shows itself while it works. Every member may be left empty.
struct RunObserver
{
    // A new line of the run log.
    std::function<void(const QString& line)> log;
    // Text appended to the last line of the log (a step's duration).
    std::function<void(const QString& text)> append;
    // The step wheel, 0 to 7.
    std::function<void(int step)> step;
    // The row wheel of the current loop.
    std::function<void(int done, int total)> rows;
    // The question wheel.
    std::function<void(int done, int total)> questions;
    // Asked between rows; true abandons the run before anything is saved.
    std::function<bool()> stopRequested;
};

struct RunSummary
{
    int cards = 0;
    int seconds = 0;       // whole seconds of the run
    QString triMax;        // the maximum label: "TRImax=1000 em 2350" or "TRImax=2350"
    QString triMaxCaption; // its second caption: "/1000" or "/2350"
};

inline const QString NoQuestionsNotice = QStringLiteral("Regra não possui questões");
inline const QString FinishedNotice = QStringLiteral("correção finalizada");
inline const QString StoppedError = QStringLiteral("correção interrompida");

// One correction run over the whole batch: grades every card, builds the eight result tables and
// saves them into the project folder. Nothing is saved when it fails or is stopped; the error is
// NoQuestionsNotice when the rule sheet has no question or essay row.
Result<RunSummary> runCorrection(const CorrectionInput& input, const CorrectionOptions& options,
                                 const RunObserver& observer = {});

} // namespace corvela::correction
