#include "reading/run/BatchRun.h"

#include "common/Rounding.h"

#include <QElapsedTimer>
#include <QFile>

namespace corvela::reading {

namespace {

constexpr qint64 kMinuteMs = 60000;

QString wholeMinutes(const QElapsedTimer& run)
{
    return QString::number(run.elapsed() / kMinuteMs);
}

// The file's bytes; a file that cannot be read gives none, which the reader takes as an image error.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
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
                          const std::atomic<bool>& stop)
{
    BatchOutcome outcome;
    const int total = int(files.size());
    QElapsedTimer run;
    run.start();
    qint64 runningTotal = 0;
    qint64 previousMs = 0;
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
        const SheetReading reading = reader.read(fileBytes(file));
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
