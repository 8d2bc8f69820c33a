/*
 * Small file helpers for tests: paths in the source tree, bytes and prose that repeat on every
 * run, a blob key from the shipped keys file, and whole-file writes and reads.
 */
#include "support/TestFiles.h"

#include "core/config/KeyStore.h"

#include <QDir>
#include <QFile>

namespace corvela::test {

QString sourcePath(const QString& relative)
{
    return QDir(qEnvironmentVariable("CORVELA_SOURCE_DIR")).filePath(relative);
}

QByteArray pseudoRandomBytes(int size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    // Zero would stay zero under the shift-xor steps, so it becomes 1; seeds 0 and 1 thus give the
    // same bytes, the first being 0x21.
    quint32 x = seed ? seed : 1;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x & 0xFF);
    }
    return out;
}

QByteArray sampleText(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "Questao " + QByteArray::number(i) + ": marque a alternativa " + char('A' + i * 7 % 5) +
                " na folha de respostas.\n";
    return text;
}

Result<QByteArray> sourceBlobKey(const QString& name)
{
    auto keys = KeyStore::load(sourcePath(QStringLiteral("data/keys.ini")));
    if (!keys)
        return Result<QByteArray>::failure(keys.error());
    return keys.value().blobKey(name);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace corvela::test
