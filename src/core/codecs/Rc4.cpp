/*
 * Encrypts text with Nettle's RC4. encrypt and decrypt convert between text, UTF-8 bytes and
 * hexadecimal, and leave the cipher to apply. Because apply XORs the data with a keystream,
 * running it again with the same key undoes it.
 */
#include "core/codecs/Rc4.h"

#include <algorithm>
#include <nettle/arcfour.h>

namespace corvela::rc4 {

QByteArray apply(QByteArrayView data, QByteArrayView key)
{
    // This assert is checked only in debug builds; encrypt and decrypt refuse an empty key before
    // they call apply.
    Q_ASSERT(!key.isEmpty());
    // The cipher takes at most 256 key bytes; longer keys would be cut by the schedule anyway.
    const qsizetype keyLength = std::min<qsizetype>(key.size(), ARCFOUR_MAX_KEY_SIZE);
    arcfour_ctx ctx;
    arcfour_set_key(&ctx, size_t(keyLength), reinterpret_cast<const uint8_t*>(key.data()));
    QByteArray out(data.size(), Qt::Uninitialized);
    arcfour_crypt(&ctx, size_t(data.size()), reinterpret_cast<uint8_t*>(out.data()),
                  reinterpret_cast<const uint8_t*>(data.data()));
    return out;
}

Result<QString> encrypt(const QString& text, const QString& key)
{
    if (key.isEmpty())
        return Result<QString>::failure(QStringLiteral("chave vazia"));
    return QString::fromLatin1(apply(text.toUtf8(), key.toUtf8()).toHex());
}

Result<QString> decrypt(const QString& hex, const QString& key)
{
    const QByteArray digits = hex.toLatin1();
    // The hex is validated here because QByteArray::fromHex skips characters it cannot read. Both
    // cases are accepted, though encrypt writes lower case.
    const bool wellFormed = hex.size() % 2 == 0 && std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
                                return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
                            });
    if (!wellFormed)
        return Result<QString>::failure(QStringLiteral("texto hexadecimal inválido"));
    if (key.isEmpty())
        return Result<QString>::failure(QStringLiteral("chave vazia"));
    // A wrong key gives different text, not an error, because nothing in the ciphertext can check
    // the key.
    return QString::fromUtf8(apply(QByteArray::fromHex(digits), key.toUtf8()));
}

} // namespace corvela::rc4
