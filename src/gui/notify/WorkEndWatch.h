#pragma once

#include <QObject>

#include <functional>

namespace corvela {

// Tells when the work that showed a notice has ended. Work runs on the window's thread and serves
// pending events as it goes without ever waiting for them; the thread's event loop waits again
// only once the work has returned. A question or a tone in the middle of the work waits in a loop
// of its own, nested deeper, which does not count.
class WorkEndWatch : public QObject
{
    Q_OBJECT

public:
    explicit WorkEndWatch(std::function<void()> ended, QObject* parent = nullptr);

    // From now on, the first wait of the event loop at the level of the caller calls `ended` once.
    void arm();
    void disarm() { m_armed = false; }
    bool armed() const { return m_armed; }

private:
    void idle();

    std::function<void()> m_ended;
    int m_level = 0;
    bool m_armed = false;
};

} // namespace corvela
