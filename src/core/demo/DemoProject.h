#pragma once

#include "core/common/Result.h"
#include "core/demo/DemoServices.h"
#include "core/subjects/SubjectRow.h"

#include <QString>

namespace corvela::demo {

struct DemoExam;

// The first of "Demo01" .. "Demo99" that the client's catalogue does not have.
Result<QString> freeDemoName(const InstallationContext& installation);

// Gives the exam's subjects and sectors codes that do not clash with the catalogue: a subject code
// is kept when it is free or an earlier demo made it (same name), a sector code when it is free or
// already the same subject's; any other takes the first free code made of its first letters and a
// digit. The questions follow their sectors' new codes.
void fitDemoCodes(DemoExam& exam, const QList<subjects::SubjectRow>& catalogue);
// The same against the installation's subject catalogue.
Status fitDemoCodes(const InstallationContext& installation, DemoExam& exam);

// Makes the exam's project as a coordinator would: the project with its sheets, keys, booklets,
// subjects and roster, every question allotted to its sector, and the rule sheet rebuilt from the
// allotment (one leaf per sector and sheet, one item per subject, the root over the subjects).
// Gives the project's reference name.
Result<QString> createDemoProject(const InstallationContext& installation, const DemoExam& exam);

} // namespace corvela::demo
