// Packed blobs arrive from database fields: any bytes must unpack to a value or a clean error.
#include "core/codecs/PackedBlob.h"
#include "core/memtable/TablePacking.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView blob(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray key = QByteArrayLiteral("Kv7mpR2mQx9wLt4e");
    (void)corvela::packed::unpack(blob, key);
    (void)corvela::packed::unpack(blob, {});
    (void)corvela::unpackTable(blob, key);
    (void)corvela::packed::readContainer(blob);
    // Whatever was fed in must come back through a blob of our own making.
    auto back = corvela::packed::unpack(corvela::packed::pack(blob, key), key);
    if (!back || back.value() != blob)
        __builtin_trap();
    return 0;
}
