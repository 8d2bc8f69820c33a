#pragma once

#include "core/common/Result.h"
#include "core/reading/pipeline/SheetReader.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace corvela::reading {

// What the progress panel shows, refreshed every second image.
struct BatchProgress
{
    int count = 0; // the image now being read, from 1
    int total = 0;
    QString estimate;   // "tempo estimado ..."
    QString elapsed;    // whole minutes since the run started + " min"
    double imageMs = 0; // the previous image's time
};

struct BatchCallbacks
{
    // Called for every sheet that is not held, in list order; a failure leaves the image unsaved
    // and the run goes on.
    std::function<Status(int row, const QString& file, const SheetReading& reading)> save;
    std::function<void(const BatchProgress& progress)> progress;
    // Called for every image read, held or not, before it is saved: the list row's letters.
    std::function<void(int row, const QString& file, const SheetReading& reading)> result;
    // Called on the running thread before and after each image, so a window can serve its events
    // (the stop button among them) while the batch runs on its thread.
    std::function<void()> idle;
};

struct BatchOutcome
{
    int processed = 0;
    int saved = 0;
    int held = 0; // image errors included
    int imageErrors = 0;
    QStringList saveErrors;
    bool stopped = false;
    QString counter; // count + "/" + total
    QString minutes; // whole minutes of the run + " minutos"
    QString message; // "processamento de lote terminou...ok"
};

// The estimate shown while a batch runs: the average time of the images done so far, rounded,
// times the number of images, in minutes rounded halves to even.
QString estimateText(qint64 runningTotalMs, int count, int images);

// As many images opened ahead as the global thread pool has threads.
inline constexpr int kLookAheadAllCores = -1;

// Reads the images of the list in order (the rows not yet saved), saving each sheet that is not held.
// The stop flag is looked at after each image: the run ends after the image being read and the
// rest stay unprocessed. An image that cannot be opened is held, not saved, and the run goes on.
// Up to `lookAhead` images are decoded and normalised ahead on worker threads (0: every image on
// the calling thread); the reading, the callbacks and the carried corners stay in list order on
// the calling thread, so the outcome is that of reading one image after the other. Images opened
// ahead of a stop are dropped unread, and no worker outlives the call.
BatchOutcome processaLote(const QStringList& files, SheetReader& reader, const BatchCallbacks& callbacks,
                          const std::atomic<bool>& stop, int lookAhead = kLookAheadAllCores);

} // namespace corvela::reading
