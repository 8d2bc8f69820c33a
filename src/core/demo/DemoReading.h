#pragma once

#include "common/Result.h"
#include "demo/DemoServices.h"
#include "reading/run/BatchRun.h"

#include <QChar>
#include <QList>
#include <QString>

#include <atomic>

namespace corvela::demo {

// A sheet the reader would not save on its own: it waits for the operator's review.
struct HeldSheet
{
    QChar sheet;
    QString file;
    QString number; // the student number the QR code gave, when it gave one
    QString name;   // the roster's name of that student
    QString reason; // the checks that failed, in words
};

struct FolderReading
{
    reading::BatchOutcome batch;
    QList<HeldSheet> held;
};

// Reads a folder of scans of sheet `sheet` (1..10) of a project as the reading module's batch does,
// saving the card of every sheet nothing holds.
Result<FolderReading> readSheetFolder(const DemoServices& services, const QString& projr, int sheet,
                                      const QString& folder, const StepProgress& progress,
                                      const std::atomic<bool>& stop);

} // namespace corvela::demo
