#include "Commands.h"

#include <QCoreApplication>

#include <cstdio>

namespace corvela::cli {

int usage(const QString& text)
{
    std::fprintf(stderr, "uso: %s\n", qUtf8Printable(text));
    return 2;
}

} // namespace corvela::cli

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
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
    return corvela::cli::usage(QStringLiteral("corvela-cli keys|blob|stamp|db|provision ..."));
}
