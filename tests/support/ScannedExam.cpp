/*
 * Builds a ScannedExam on a test installation. The fixture is started to its installed stage, and
 * the program's start sequence connects and yields the keys and a connected context. The demo
 * helpers then create a project for a generated exam, print one sheet to a PDF in the root folder
 * and scan its marked pages into a temporary folder. Each step returns its failure at once,
 * leaving the fields filled so far in place.
 */
#include "support/ScannedExam.h"

#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/demo/DemoProject.h"
#include "core/demo/DemoScans.h"
#include "core/notify/RecordingNotifier.h"
#include "core/startup/StartSequence.h"
#include "support/DatabaseTestCase.h"

#include <QDir>

#include <atomic>

namespace corvela::test {

ScannedExam::ScannedExam() = default;
ScannedExam::~ScannedExam() = default;

Status makeScannedExam(ScannedExam& made, DatabaseTestCase& installation, int students, quint32 seed,
                       int sheet, bool booklets)
{
    if (Status s = installation.start(DatabaseTestCase::Stage::Installed); !s)
        return s;
    QDir::setCurrent(installation.rootFolder());
    made.scans = std::make_unique<QTemporaryDir>();
    made.settings = &installation.settings();

    // The set-up's connection goes before the window makes its own under the same names.
    RecordingNotifier notifier;
    StartSequence sequence({*made.settings, notifier, rootFolder()});
    // All three must hold: the connection verified, the start completed and keys present;
    // otherwise the notifier's last message is given as the reason.
    if (sequence.conectar() != StartSequence::Outcome::Verified || !sequence.iniciar() || !sequence.keys())
        return Status::failure(QStringLiteral("the installation does not start: ") +
                               notifier.lastAviso().text);
    // The keys must hold both the project and the report blob key; if either is missing, the
    // function stops before any project is created.
    auto projectKey = sequence.keys()->blobKey(QStringLiteral("project"));
    if (!projectKey)
        return Status::failure(projectKey.error());
    auto reportKey = sequence.keys()->blobKey(QStringLiteral("report"));
    if (!reportKey)
        return Status::failure(reportKey.error());
    const InstallationContext services = InstallationContext::connected(sequence);
    // A demo name not yet taken in this installation, so a second exam made on the same fixture
    // does not collide with the first.
    auto name = demo::freeDemoName(services);
    if (!name)
        return Status::failure(name.error());
    made.exam = demo::makeDemoExam(name.value(), students, seed);
    if (!booklets)
        for (demo::DemoSheet& s : made.exam.sheets)
            s.booklets.clear();
    auto projr = demo::createDemoProject(services, made.exam);
    if (!projr)
        return Status::failure(projr.error());
    made.projr = projr.value();

    const QString pdf = installation.rootFolder() + QStringLiteral("folhas.pdf");
    auto pages = demo::printDemoSheets(services, made.projr, made.exam, sheet, pdf);
    if (!pages)
        return Status::failure(pages.error());
    made.pageStudents = pages.value();
    // The flag is const and so never set, and the progress callback ignores its arguments, so
    // scanning always runs to its end.
    const std::atomic<bool> stop = false;
    auto scanned = demo::scanMarkedSheets(
        pdf, made.pageStudents, made.exam, sheet, made.scans->path(), [](int, int) {}, stop);
    if (!scanned)
        return Status::failure(scanned.error());
    // Each student must yield one scanned sheet; 12 students with 11 scanned fails with "11 of 12
    // sheets scanned".
    if (scanned.value() != students)
        return Status::failure(QStringLiteral("%1 of %2 sheets scanned").arg(scanned.value()).arg(students));
    return Status::success();
}

} // namespace corvela::test
