#pragma once

#include "common/Result.h"
#include "demo/DemoServices.h"

#include <QString>

namespace corvela::demo {

struct DemoExam;

// The first of "Demo01" .. "Demo99" that the client's catalogue does not have.
Result<QString> freeDemoName(const DemoServices& services);

// Makes the exam's project as a coordinator would: the project with its sheets, keys, booklets,
// subjects and roster, every question allotted to its sector, and the rule sheet rebuilt from the
// allotment (one leaf per sector and sheet, one item per subject, the root over the subjects).
// Gives the project's reference name.
Result<QString> createDemoProject(const DemoServices& services, const DemoExam& exam);

} // namespace corvela::demo
