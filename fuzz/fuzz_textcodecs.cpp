// The small text decoders: Base64, RC4 hexadecimal, zlib streams and time stamps.
#include "core/codecs/Base64.h"
#include "core/codecs/Rc4.h"
#include "core/codecs/TimeStamp.h"
#include "core/codecs/Zlib.h"

#include <cstddef>
#include <cstdint>

// Any bytes are accepted as input, and the same bytes feed every decoder, both as a raw view and
// as Latin-1 text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromLatin1(bytes);
    // Only input that decodes gets the round trip: its encoding must decode back to the same
    // bytes, or the run traps so the fuzzer keeps the input.
    if (auto decoded = corvela::base64::decode(bytes); decoded) {
        if (corvela::base64::decode(corvela::base64::encode(decoded.value())).value() != decoded.value())
            __builtin_trap();
    }
    (void)corvela::rc4::decrypt(text, QStringLiteral("c7Rk2x"));
    (void)corvela::zlib::decompress(bytes);
    for (auto form : {corvela::stamp::Form::Short, corvela::stamp::Form::Long})
        (void)corvela::stamp::decode(text, corvela::stamp::Part::Both, form);
    // Unlike the decoders above, compression takes every input, so all bytes must come back
    // unchanged from compress then decompress.
    if (corvela::zlib::decompress(corvela::zlib::compress(bytes)).value() != bytes)
        __builtin_trap();
    return 0;
}
