#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela::data {

// Parameter blocks stay enciphered in memory (RC4, hexadecimal) with the installation's
// "connection" key and are deciphered only just before a connection opens.
class BlockCipher
{
public:
    explicit BlockCipher(QString key) : m_key(std::move(key)) {}

    Result<QString> encipher(const QString& text) const;
    Result<QString> decipher(const QString& hex) const;

private:
    QString m_key;
};

// Overwrites a held block before it goes, so it does not linger in freed memory. Only the
// copy passed in is overwritten; implicitly shared copies elsewhere keep their own buffer.
void wipe(QString& text);
// Wipes a held block and holds another in its place.
void replaceBlock(QString& held, const QString& block);

// The lines of a block as the original string lists counted them: CRLF or LF between lines, and
// a line break at the very end does not start another line.
QStringList blockLines(const QString& text);
QString joinLines(const QStringList& lines);

} // namespace corvela::data
