#pragma once

#include "core/common/Result.h"
#include "core/demo/DemoReading.h"
#include "core/demo/DemoServices.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

namespace corvela::demo {

struct DemoExam;

struct SubjectMean
{
    QString code;
    QString name;
    qint64 meanTenths = 0; // the mean of the subject's value over the graded cards, in tenths
};

struct DemoOutcome
{
    QString projr;
    QString projectFolder; // where the correction left its result tables
    int students = 0;
    int images = 0;
    int cards = 0;
    QList<HeldSheet> held;
    QList<SubjectMean> means;
    QString spreadsheet; // the student table, .xlsx
    QString summary;     // students, held sheets, mean per subject
};

// What the road tells while it goes: each step as it starts and ends, and the items of a long one.
struct RoadObserver
{
    std::function<void(const QString& step)> started;
    StepProgress progress;
    std::function<void(const QString& step, qint64 ms)> finished;
};

// The road of one exam, from the empty client to the graded batch: the exam's project, its
// personalised sheets printed into "<out>/impressao", scanned after the students marked them into
// "<out>/leitura/<letter>", each folder read through the reading module's batch, the correction run,
// and the student table and a summary written into `out`. Stops after the step under way when the
// flag is raised.
Result<DemoOutcome> runDemo(const InstallationContext& installation, const DemoExam& exam, const QString& out,
                            const RoadObserver& observer, const std::atomic<bool>& stop);

} // namespace corvela::demo
