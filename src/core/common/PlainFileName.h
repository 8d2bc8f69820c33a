#pragma once

#include <QString>

namespace corvela {

// Names that come from outside (a sheet's QR code, a shared table) and become the name of a file
// in one of our folders: letters, digits, "_", "-" and inner dots only, so that no such name can
// reach another folder or a hidden file.
bool isPlainFileName(const QString& name);

} // namespace corvela
