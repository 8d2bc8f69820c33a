// Table images and rights images come out of stored blobs: any bytes must load or fail cleanly,
// and whatever loads must write back to the same bytes.
#include "core/memtable/MemTableImage.h"
#include "core/users/RightsImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView image(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)corvela::rights_image::read(image);
    auto table = corvela::memtable_image::read(image);
    if (table) {
        // Compared as bytes: a stored NaN is a faithful value but never equals itself.
        const QByteArray written = corvela::memtable_image::write(table.value());
        auto again = corvela::memtable_image::read(written);
        if (!again || corvela::memtable_image::write(again.value()) != written)
            __builtin_trap();
    }
    return 0;
}
