#include "gui/notify/Tone.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace corvela {

void playTone(int frequencyHz, int durationMs)
{
    // There is no speaker to tune: the platform's bell marks the cue, and it stays silent where
    // there is no display.
    if (frequencyHz > 50)
        QApplication::beep();
    if (durationMs > 0) {
        QEventLoop wait;
        QTimer::singleShot(durationMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QCoreApplication::processEvents();
}

void playCue(Notice::Cue cue)
{
    switch (cue) {
    case Notice::Attention:
        playTone(1000, 100);
        return;
    case Notice::Reminder:
        playTone(1000, 50);
        return;
    case Notice::Tick:
        playTone(1000, 10);
        return;
    case Notice::Refused:
        playTone(1400, 50);
        return;
    }
}

} // namespace corvela
