#pragma once

#include "core/common/Result.h"
#include "core/demo/DemoExam.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace corvela {
class Settings;
}

namespace corvela::test {

// An installation on the test server holding a demo exam's project and the scans of one of its
// sheets, as an operator's would be after printing and scanning: what the window tests start from.
struct ScannedExam
{
    std::unique_ptr<QTemporaryDir> scans;
    // The installation's settings, which the window starts from.
    Settings* settings = nullptr;
    demo::DemoExam exam;
    QString projr;
    // The student of each printed page, in page order.
    QStringList pageStudents;

    ScannedExam();
    ~ScannedExam();
};

class DatabaseTestCase;

// Provisions the fixture's installation (the working folder moves to its root folder, as the
// program requires), makes the exam of `seed` with `students` students, prints and scans the sheet
// of index `sheet`. Without `booklets` the exam has none: the project is one without booklets,
// printed on the same forms.
Status makeScannedExam(ScannedExam& made, DatabaseTestCase& installation, int students, quint32 seed,
                       int sheet, bool booklets = true);

} // namespace corvela::test
