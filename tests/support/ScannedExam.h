#pragma once

#include "common/Result.h"
#include "demo/DemoExam.h"
#include "local/Provisioner.h"

#include <QSqlDatabase>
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
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<QTemporaryDir> scans;
    std::unique_ptr<Settings> settings;
    demo::DemoExam exam;
    QString projr;
    // The student of each printed page, in page order.
    QStringList pageStudents;

    ScannedExam();
    ~ScannedExam();
};

// Provisions the installation of `names` in a new root folder (CORVELA_ROOT and the working folder
// move there, as the program requires), makes the exam of `seed` with `students` students, prints
// and scans the sheet of index `sheet`. Without `booklets` the exam has none: the project is one
// without booklets, printed on the same forms.
Status makeScannedExam(ScannedExam& made, QSqlDatabase root, const LocalNames& names, int students,
                       quint32 seed, int sheet, bool booklets = true);

} // namespace corvela::test
