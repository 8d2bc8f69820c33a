// Layouts come from the shared template store: any bytes must parse or fail cleanly, and a layout
// that parses must write back to one that parses to the same text again.
#include "core/report/LayoutJson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto layout =
        corvela::report::parseLayout(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (layout) {
        const QByteArray written = corvela::report::writeLayout(layout.value());
        const auto again = corvela::report::parseLayout(written);
        if (!again || corvela::report::writeLayout(again.value()) != written)
            __builtin_trap();
    }
    return 0;
}
