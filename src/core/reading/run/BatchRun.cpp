#include "core/reading/run/BatchRun.h"

#include "core/common/Rounding.h"
#include "core/reading/image/ImageDecoder.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <future>
#include <memory>

namespace corvela::reading {

namespace {

constexpr qint64 kMinuteMs = 60000;

QString wholeMinutes(const QElapsedTimer& run)
{
    return QString::number(run.elapsed() / kMinuteMs);
}

// Opens the list's images in order, up to `depth` of them ahead on worker threads while the calling
// thread reads the ones before; with no depth each image is opened on the calling thread when its
// turn comes. Besides the one being read, no more than `depth` images are open at a time, whatever
// the list's length.
class ImagesAhead
{
public:
    ImagesAhead(const QStringList& files, const SheetReader& reader, int depth)
        : m_files(files), m_reader(reader), m_depth(depth)
    {
        m_pool.setMaxThreadCount(std::max(depth, 1));
    }

    // What was opened ahead and not taken is dropped: a stopped run reads nothing more.
    ~ImagesAhead()
    {
        m_pool.clear();
        m_pool.waitForDone();
    }

    ImagesAhead(const ImagesAhead&) = delete;
    ImagesAhead& operator=(const ImagesAhead&) = delete;

    OpenedImage next()
    {
        if (m_depth == 0)
            return m_reader.open(imageFileBytes(m_files.at(m_next++)), OpenMode::Processa,
                                 m_reader.carriedCorners());
        fill();
        std::future<OpenedImage> image = std::move(m_pending.front());
        m_pending.pop_front();
        OpenedImage opened = image.get();
        // Refilled before the caller reads this one, so the workers keep busy meanwhile.
        fill();
        return opened;
    }

private:
    // The corners carried now are the best guess for the images ahead; the reader opens an image
    // again should its outcome depend on corners that changed since.
    void fill()
    {
        while (int(m_pending.size()) < m_depth && m_next < m_files.size()) {
            auto task = std::make_shared<std::packaged_task<OpenedImage()>>(
                [&reader = m_reader, file = m_files.at(m_next), start = m_reader.carriedCorners()] {
                    return reader.open(imageFileBytes(file), OpenMode::Processa, start);
                });
            m_pending.push_back(task->get_future());
            m_pool.start([task] { (*task)(); });
            ++m_next;
        }
    }

    const QStringList& m_files;
    const SheetReader& m_reader;
    const int m_depth;
    qsizetype m_next = 0;
    std::deque<std::future<OpenedImage>> m_pending;
    QThreadPool m_pool;
};

int lookAheadDepth(int lookAhead)
{
    if (lookAhead >= 0)
        return lookAhead;
    return std::max(QThreadPool::globalInstance()->maxThreadCount(), 1);
}

} // namespace

QString estimateText(qint64 runningTotalMs, int count, int images)
{
    const int average = count > 0 ? roundEven(double(runningTotalMs) / count) : 0;
    const int minutes = roundEven(double(average) * images / kMinuteMs);
    if (minutes == 0)
        return QStringLiteral("tempo estimado menos de 1 minuto");
    if (minutes == 1)
        return QStringLiteral("tempo estimado 1 minuto");
    return QStringLiteral("tempo estimado ") + QString::number(minutes) + QStringLiteral(" minutos");
}

BatchOutcome processaLote(const QStringList& files, SheetReader& reader, const BatchCallbacks& callbacks,
                          const std::atomic<bool>& stop, int lookAhead)
{
    BatchOutcome outcome;
    const int total = int(files.size());
    QElapsedTimer run;
    run.start();
    qint64 runningTotal = 0;
    qint64 previousMs = 0;
    ImagesAhead images(files, reader, lookAheadDepth(lookAhead));
    for (int row = 0; row < total; ++row) {
        const int count = row + 1;
        QElapsedTimer image;
        image.start();
        runningTotal += previousMs;
        if (count % 2 == 0 && callbacks.progress)
            callbacks.progress({count, total, estimateText(runningTotal, count, total),
                                wholeMinutes(run) + QStringLiteral(" min"), double(previousMs)});

        if (callbacks.idle)
            callbacks.idle();
        const QString& file = files.at(row);
        const SheetReading reading = reader.readOpened(images.next());
        ++outcome.processed;
        if (reading.imageError)
            ++outcome.imageErrors;
        if (callbacks.result)
            callbacks.result(row, file, reading);
        if (reading.held) {
            ++outcome.held;
        } else if (callbacks.save) {
            const Status saved = callbacks.save(row, file, reading);
            if (saved)
                ++outcome.saved;
            else
                outcome.saveErrors << saved.error();
        }
        previousMs = image.elapsed();
        if (callbacks.idle)
            callbacks.idle();
        if (stop.load()) {
            outcome.stopped = row + 1 < total;
            break;
        }
    }
    outcome.counter = QString::number(outcome.processed) + u'/' + QString::number(total);
    outcome.minutes = wholeMinutes(run) + QStringLiteral(" minutos");
    outcome.message = QStringLiteral("processamento de lote terminou...ok");
    return outcome;
}

} // namespace corvela::reading
