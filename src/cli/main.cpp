#include "cli/Commands.h"
#include "core/common/LargeAllocations.h"
#include "core/common/PrivateFiles.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace corvela::cli {

int usage(const QString& text)
{
    std::fprintf(stderr, "uso: %s\n", qUtf8Printable(text));
    return 2;
}

} // namespace corvela::cli

namespace {

// Printing draws text, which needs the fonts of a GUI application; on a machine without a display
// the offscreen platform serves.
std::unique_ptr<QCoreApplication> application(int& argc, char** argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "print") != 0 && std::strcmp(argv[1], "demo") != 0))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

int run(const QString& command, const QStringList& args)
{
    if (command == u"keys")
        return corvela::cli::keys(args);
    if (command == u"blob")
        return corvela::cli::blob(args);
    if (command == u"stamp")
        return corvela::cli::stamp(args);
    if (command == u"db")
        return corvela::cli::db(args);
    if (command == u"provision")
        return corvela::cli::provision(args);
    if (command == u"forms")
        return corvela::cli::forms(args);
    if (command == u"print")
        return corvela::cli::print(args);
    if (command == u"template")
        return corvela::cli::templateCommand(args);
    if (command == u"read")
        return corvela::cli::read(args);
    if (command == u"project")
        return corvela::cli::project(args);
    if (command == u"grade")
        return corvela::cli::grade(args);
    if (command == u"results")
        return corvela::cli::results(args);
    if (command == u"demo")
        return corvela::cli::demo(args);
    return corvela::cli::usage(QStringLiteral(
        "corvela-cli keys|blob|stamp|db|provision|forms|print|template|read|project|grade|results|demo ..."));
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that every one of them takes its blocks from the one heap.
    corvela::keepLargeAllocations();
    corvela::keepFilesPrivate();
    const auto app = application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    const int code = run(command, args);
    // What a command printed into a file behind ">" is its output: a full disk there is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return corvela::cli::fail(QStringLiteral("não grava a saída padrão: ") +
                                  QString::fromLocal8Bit(std::strerror(errno)));
    return code;
}
