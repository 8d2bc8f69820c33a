#pragma once

#include "core/common/Result.h"
#include "core/demo/DemoServices.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace corvela::demo {

struct DemoExam;

// Prints the personalised sheets of the exam's sheet `sheetIndex` (from 0) for the project's
// roster into `pdf`; gives the number of each page's student, in page order.
Result<QStringList> printDemoSheets(const InstallationContext& installation, const QString& projr,
                                    const DemoExam& exam, int sheetIndex, const QString& pdf);

// The scan's file name of a page (from 1) of a sheet: "<letter>_<page>.jpg".
QString scanName(QChar letter, int page);

// Renders the printed pages at scanner resolution, marks each as its student answered (the booklet
// too, on a sheet with booklets) and writes it into `folder` as the scanner or the phone delivers
// it: "<letter>_<page>.jpg". Gives the number of images written. Pages of a student the exam does
// not know are refused.
Result<int> scanMarkedSheets(const QString& pdf, const QStringList& pageStudents, const DemoExam& exam,
                             int sheetIndex, const QString& folder, const StepProgress& progress,
                             const std::atomic<bool>& stop);

} // namespace corvela::demo
