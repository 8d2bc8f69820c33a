#pragma once

#include "core/batch/BatchLayout.h"

namespace corvela::project {
struct ProjectContext;
class SheetSet;
} // namespace corvela::project

namespace corvela::batch {

// The batch layout of an open project: its sheets with their current question counts.
BatchLayout projectBatchLayout(const project::ProjectContext& project, const project::SheetSet& sheets,
                               const QString& clientCode);

} // namespace corvela::batch
