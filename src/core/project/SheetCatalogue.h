#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvela::data {
class DataModule;
}

namespace corvela::project {

// The part of a project's catalogue row the sheet definition reads.
struct SheetRecord
{
    QString code;
    QString name;
    QString reference;
    int sheetCount = 0;
    QString booklets;  // `fok`: "S" when booklets are on
    QByteArray sheets; // `folhas`: the packed sheet table
    int points = 0;
};

// The row of a reference name, or nothing when the catalogue has no such project.
Result<std::optional<SheetRecord>> readSheetRecord(data::DataModule& module, const QString& reference);
// Stores the packed sheet table alone (a table built or resized when opened).
Status writeSheets(data::DataModule& module, const QString& reference, const QByteArray& packed);
// Stores the packed sheet table and the points together, so the points always match the keys.
Status writeSheetsAndPoints(data::DataModule& module, const QString& reference, const QByteArray& packed,
                            int points);
// `fok`: "S" on, empty off.
Status writeBookletSwitch(data::DataModule& module, const QString& reference, bool on);

} // namespace corvela::project
