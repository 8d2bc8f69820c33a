#pragma once

namespace corvela {

// Sheet images of several megabytes are allocated and freed for every sheet read. By default the C
// library maps each such block afresh and hands it back at once, so the kernel faults in and zeroes
// every page again for the next sheet: on the machines measured that was two thirds of a sheet's
// time. Programs that read sheets call this once at start so large blocks come from, and return to,
// the process's own heap.
void keepLargeAllocations();

} // namespace corvela
