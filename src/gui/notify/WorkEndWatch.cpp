#include "gui/notify/WorkEndWatch.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>

namespace corvela {

WorkEndWatch::WorkEndWatch(std::function<void()> ended, QObject* parent)
    : QObject(parent), m_ended(std::move(ended))
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &WorkEndWatch::idle);
}

void WorkEndWatch::arm()
{
    // Code run before any event loop (start-up, a test) belongs to the first loop that runs.
    m_level = std::max(1, QThread::currentThread()->loopLevel());
    m_armed = true;
}

void WorkEndWatch::idle()
{
    if (!m_armed || QThread::currentThread()->loopLevel() > m_level)
        return;
    m_armed = false;
    m_ended();
}

} // namespace corvela
