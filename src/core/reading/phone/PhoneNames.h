#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela::reading {

struct PhoneImage;

// cod + "_" + prova + "_" + ano + "_nfa" + nfa + "_na" + na, without extension. The values come
// from the database, so whatever could lead the file out of its folder (separators, "..", a
// leading dot, control characters) becomes "_".
QString phoneImageName(const PhoneImage& image);

// The folder the operator names under parent: a single folder name, not a path.
Result<QString> newFolderPath(const QString& parent, const QString& name);

} // namespace corvela::reading
