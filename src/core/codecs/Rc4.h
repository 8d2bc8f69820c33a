#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

namespace corvela::rc4 {

// RC4 keyed with the key's bytes over the text's UTF-8 bytes; lower-case hexadecimal out.
// An empty key cannot key the cipher and is an error rather than a text left in the clear.
Result<QString> encrypt(const QString& text, const QString& key);
// The reverse; hexadecimal text of odd length or with other characters is an error.
Result<QString> decrypt(const QString& hex, const QString& key);

// The raw cipher, for byte payloads; the key must not be empty.
QByteArray apply(QByteArrayView data, QByteArrayView key);

} // namespace corvela::rc4
