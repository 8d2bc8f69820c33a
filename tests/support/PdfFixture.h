#pragma once

#include <QString>

namespace corvela::test {

// An A4 PDF at 300 dpi whose page n carries n black squares in its top band and nothing else: an
// unpainted background, as scanners write it. False when the file could not be written.
bool writeSquaresPdf(const QString& path, int pages);

} // namespace corvela::test
