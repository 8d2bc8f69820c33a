#pragma once

#include "core/common/Result.h"
#include "core/demo/DemoServices.h"
#include "core/reading/run/BatchRun.h"

#include <QChar>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace corvela::demo {

// A sheet the reader would not save on its own: it waits for the operator's review.
struct HeldSheet
{
    QChar sheet;
    QString file;
    QString number; // the student number the QR code gave, when it gave one
    QString name;   // the roster's name of that student
    QString reason; // the checks that failed, in words
    bool settled = false;
    QString review; // what the reviewer did, or why the sheet stays held
};

// What the reviewer knows of a sheet from the paper in hand: whose it is, its booklet and what the
// student marked ("*" where two letters were marked).
struct KnownSheet
{
    QString number;
    QString name;
    int booklet = 0; // 0: the sheet has no booklets
    QString marked;
};

// The known sheet behind an image file of the folder, if any.
using KnownSheets = std::function<std::optional<KnownSheet>(const QString& file)>;

struct FolderReading
{
    reading::BatchOutcome batch;
    QList<HeldSheet> held;
};

// Reads a folder of scans of sheet `sheet` (1..10) of a project as the reading module's batch does,
// saving the card of every sheet nothing holds. Then, as the operator at the review panel would,
// settles each held sheet that `known` tells about: the student's number typed when the sheet's
// was not taken, the letters read wrong typed over, a double mark accepted as it stands, and
// "grava cartão".
Result<FolderReading> readSheetFolder(const InstallationContext& installation, const QString& projr,
                                      int sheet, const QString& folder, const StepProgress& progress,
                                      const std::atomic<bool>& stop, const KnownSheets& known = {});

} // namespace corvela::demo
