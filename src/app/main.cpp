/*
 * Starts the desktop program. It runs the large-allocation and private-file setup before the
 * QApplication exists, names the application and loads Qt's own translations. It then claims a
 * lock file in the root folder so one copy runs at a time, makes that folder current, filters
 * input for every window, and shows the main window over the configuration file's settings.
 */
#include "core/common/LargeAllocations.h"
#include "core/common/PrivateFiles.h"
#include "core/config/Folders.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/startup/SingleInstance.h"
#include "gui/main/InputConventions.h"
#include "gui/main/MainWindow.h"
#include "gui/main/QtTranslations.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    corvela::keepLargeAllocations();
    corvela::keepFilesPrivate();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvela - Tarnu Sistemas"));
    QApplication::setApplicationDisplayName(QStringLiteral("Corvela - Tarnu Sistemas"));
    if (!corvela::loadQtTranslations(app))
        qWarning("traduções do Qt (qtbase_pt_BR.qm) não encontradas: os diálogos do Qt ficam em inglês");

    const QString root = corvela::rootFolder();
    // The lock file lives inside the root folder, so the folder is made first.
    QDir().mkpath(root);
    // A second copy of the installation leaves at once, without a word.
    const corvela::SingleInstance instance(root + QStringLiteral("Corvela.lock"));
    if (!instance.acquired())
        return 0;
    // The program works from its root folder; the start timer refuses any other.
    QDir::setCurrent(root);

    corvela::InputConventions conventions;
    // The filter, a local of main, outlives app.exec().
    app.installEventFilter(&conventions);

    corvela::Settings settings(corvela::folders::configurationFile());
    corvela::MainWindow window(settings);
    window.setConventions(&conventions);
    window.show();
    return app.exec();
}
