/*
 * Helpers for the enciphered parameter blocks. The cipher hands the held key to RC4, `wipe` and
 * `replaceBlock` overwrite text before it is dropped, and `blockLines` and `joinLines` take a
 * block apart into lines and put it back together.
 */
#include "core/data/BlockCipher.h"

#include "core/codecs/Rc4.h"

#include <QStringList>

namespace corvela::data {

Result<QString> BlockCipher::encipher(const QString& text) const
{
    return rc4::encrypt(text, m_key);
}

Result<QString> BlockCipher::decipher(const QString& hex) const
{
    return rc4::decrypt(hex, m_key);
}

void wipe(QString& text)
{
    text.fill(u'0');
    text.clear();
}

void replaceBlock(QString& held, const QString& block)
{
    if (&held == &block)
        return;
    wipe(held);
    held = block;
}

QStringList blockLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // Example: "a\r\nb\r\n" splits to "a\r", "b\r" and "". The empty last piece is dropped and the
    // CRs are chopped, which gives "a" and "b".
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

QString joinLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace corvela::data
