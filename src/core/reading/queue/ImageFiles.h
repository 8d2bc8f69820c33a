#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela::reading {

class ImageList;

// The folders a sheet's images are moved to when saved or thrown away: image folder + sheet name
// + "_Copia" / "_Trash", each ending in "/".
QString copiesFolder(const QString& imageFolder, const QString& sheetName);
QString trashFolder(const QString& imageFolder, const QString& sheetName);
// Creates both folders when the image folder exists.
Status criaFolderCopia(const QString& imageFolder, const QString& sheetName);

// Gives the image of a saved card its student's name: student name + "_" + number + the file's
// extension, moved inside the image folder; the row becomes `ja` "s", `nome` the new name and
// `numero` the image folder, and the list file is saved. Returns the name the file now has.
Result<QString> transfereImage(ImageList& list, int row, const QString& studentName, const QString& number);

// Throws the image of a row away: moves the file, under its own name, into the sheet's trash
// folder (made when missing). The row becomes `ja` "s" and follows the file (`nome` is its path
// from the image folder), so that a new scan under the old name is listed as new; the list file is
// saved. Returns the file's path from the image folder.
Result<QString> discardImage(ImageList& list, int row, const QString& sheetName);

} // namespace corvela::reading
