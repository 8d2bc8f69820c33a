#pragma once

#include "core/batch/BatchLayout.h"
#include "core/reading/identify/Identification.h"

#include <QByteArray>
#include <QChar>
#include <QString>

namespace corvela::reading {

// What the main window hands the reading module when it opens it for one sheet of the project.
struct ModuleStart
{
    QString rootFolder;   // the program's folder, where template caches live; ends in "/"
    QString expectedType; // the sheet's name, as the batch names its column
    QString rosterTable;
    // The batch the cards go to; its table is reference + "_lote".
    batch::BatchLayout layout;
    QChar letter = u'A';
    int sheetIndex = 1; // 1..10
    int digitCount = 7;
    int questionCount = 0;
    bool essay = false;
    // The project uses booklets. Without them the booklet row of a form is left off the printed
    // sheets, so the reader does not read it and nothing is held for it.
    bool booklets = false;
    CheckSwitches checks; // until start() reads the operator's switches
    QByteArray reportKey; // opens template packages

    Result<QString> batchTable() const { return batch::batchTable(layout.reference); }
};

} // namespace corvela::reading
