#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace corvela::main_block {

// The installation's main block: root + "Corvela.main", a packed blob (blob key "main") holding the
// text lines of the main database's connection, then those of the common database.
QString path(const QString& rootFolder);

// The text of the block; fails when the file is missing or does not open with the key.
Result<QByteArray> read(const QString& rootFolder, QByteArrayView key);
// Replaces the file at once; only its owner can read it, since it holds a password.
Status write(const QString& rootFolder, QByteArrayView key, const QByteArray& text);

} // namespace corvela::main_block
