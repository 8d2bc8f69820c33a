/*
 * Sets the process mask to clear every group and other permission bit, and ignores the mask it
 * replaces.
 */
#include "core/common/PrivateFiles.h"

#include <sys/stat.h>

namespace corvela {

void keepFilesPrivate()
{
    ::umask(S_IRWXG | S_IRWXO);
}

} // namespace corvela
