#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

namespace corvela::test {

// A file of the source tree (data/, tests/...), located through CORVELA_SOURCE_DIR set by CTest.
QString sourcePath(const QString& relative);

// Deterministic pseudo-random bytes for fixtures that must be the same on every run.
QByteArray pseudoRandomBytes(int size, quint32 seed);

// Lines of answer-sheet prose, repetitive as real text is; the lh5 known answer was made from it,
// so its wording must not change.
QByteArray sampleText(int lines);
// A blob key of the keys file the repository ships (data/keys.ini), as an installation has it.
Result<QByteArray> sourceBlobKey(const QString& name);
// Whole files written and read back; false or empty when that fails.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace corvela::test
