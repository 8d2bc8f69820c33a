#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela::correction {

// The result files of a correction are replaced as one set. The new set is written beside the
// old one, each file under its staged name; once all are whole a marker says so, and only then
// does each staged file take the place of its old one, after which the marker goes. A run killed
// before the marker leaves the old set; one killed after it leaves a switch that the next reader
// or run finishes. Readers therefore never see two files of one set from different runs.
QString stagedResultFile(const QString& file);
QString resultSwitchMarker(const QString& folder, const QString& reference);

// Moves the staged set written beside the current one into place, and marks the switch done.
Status switchResultSet(const QString& folder, const QString& reference);

// Brings the folder back to one whole set: finishes a marked switch, or throws away the staged
// files of a run that did not get as far as the marker.
Status finishResultSwitch(const QString& folder, const QString& reference);

} // namespace corvela::correction
