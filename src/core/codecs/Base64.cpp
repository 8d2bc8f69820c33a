/*
 * Wraps Qt's Base64 codec. Decoding drops CR, LF, space and tab, rejects a remaining length that
 * is not a multiple of four, so text without its "=" fill fails, and lets Qt abort on any other
 * bad character.
 */
#include "core/codecs/Base64.h"

namespace corvela::base64 {

QByteArray encode(QByteArrayView data)
{
    return data.toByteArray().toBase64();
}

Result<QByteArray> decode(QByteArrayView text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            compact.append(c);
    if (compact.size() % 4 != 0)
        return Result<QByteArray>::failure(QStringLiteral("Base64 inválido"));
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return Result<QByteArray>::failure(QStringLiteral("Base64 inválido"));
    return *decoded;
}

} // namespace corvela::base64
