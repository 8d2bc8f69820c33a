#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvela {
namespace reading {
struct BatchOutcome;
struct BatchProgress;
} // namespace reading

// Laid over the reading module while a batch runs: how far it got, how long it should take, how
// long it took so far, the last image's time, and "I" to stop after the image being read.
class ProgressPanel : public QFrame
{
    Q_OBJECT

public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    // A run begins: the counter reads "0/0" and stop is enabled.
    void begin();
    void showProgress(const reading::BatchProgress& progress);
    void finish(const reading::BatchOutcome& outcome);

    QString counterText() const;
    QString estimateText() const;
    QString elapsedText() const;
    QString imageText() const;
    QPushButton* stopButton() const { return m_stop; }

signals:
    void stopRequested();

private:
    QLabel* m_counter;
    QLabel* m_estimate;
    QLabel* m_elapsed;
    QLabel* m_image;
    QProgressBar* m_wheel;
    QPushButton* m_stop;
};

} // namespace corvela
