#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace corvela {

// One running copy per installation: a lock file in the root folder, held while the program runs.
// A lock left behind by a copy that died is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& lockPath);
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace corvela
