#include "core/startup/SingleInstance.h"

namespace corvela {

SingleInstance::SingleInstance(const QString& lockPath) : m_lock(std::make_unique<QLockFile>(lockPath))
{
    // A copy that hangs still holds its lock: never break a live lock, however old.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

} // namespace corvela
