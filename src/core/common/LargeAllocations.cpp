#include "common/LargeAllocations.h"

#include <malloc.h>

namespace corvela {

void keepLargeAllocations()
{
    // Blocks up to 256 MB come from the heap, and up to 1 GB of freed heap is kept for reuse.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

} // namespace corvela
