#include "core/codecs/Lh5.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

using namespace corvela;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(data, qsizetype(size));

    // The first four bytes are the size the caller claims, kept small so a run stays fast.
    if (input.size() >= 4) {
        const qint64 claimed = qFromLittleEndian<quint32>(input.data()) % ((1 << 20) + 1);
        const Result<QByteArray> decoded = lh5::decode(input.sliced(4), claimed);
        if (decoded.ok() && decoded.value().size() != claimed)
            __builtin_trap();
    }

    const QByteArray coded = lh5::encode(input);
    const Result<QByteArray> back = lh5::decode(coded, input.size());
    if (!back.ok() || back.value() != input)
        __builtin_trap();
    return 0;
}
