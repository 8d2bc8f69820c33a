#include "core/common/LargeAllocations.h"

#include <malloc.h>

namespace corvela {

void keepLargeAllocations()
{
    // Blocks up to 256 MB come from the heap, and up to 1 GB of freed heap is kept for reuse.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    // Worker threads share that heap: a thread's own arena is at most 64 MB, maps anything larger
    // afresh and gives freed pages back, which brought the faults back on every image.
    mallopt(M_ARENA_MAX, 1);
}

} // namespace corvela
