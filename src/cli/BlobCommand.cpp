/*
 * Implements "blob pack|unpack". It reads all of standard input, runs it through compressMem with
 * the named blob key from the installation's keys file, and writes the result to standard output.
 * Bad arguments or an unknown key name give usage(). A keys file that will not load, streams that
 * will not open or a failed transform give 1.
 */
#include "cli/Commands.h"
#include "cli/TerminalNotifier.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/memtable/TablePacking.h"

#include <QFile>

#include <cstdio>

namespace corvela::cli {

int blob(const QStringList& args)
{
    const QString help = QStringLiteral("corvela-cli blob pack|unpack --key-name ") +
                         KeyStore::blobKeyNames().join(u'|') + QStringLiteral("  (stdin to stdout)");
    if (args.size() != 3 || args.at(1) != u"--key-name" || (args.at(0) != u"pack" && args.at(0) != u"unpack"))
        return usage(help);

    auto store = KeyStore::load(rootFolder() + KeyStore::fileName());
    if (!store) {
        std::fprintf(stderr, "%s (corvela-cli keys init)\n", qUtf8Printable(store.error()));
        return 1;
    }
    auto key = store.value().blobKey(args.at(2));
    if (!key) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(key.error()));
        return usage(help);
    }

    QFile in;
    QFile out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 1;
    QByteArray stream = in.readAll();
    // compressMem takes a table this command has no use for; the transformed bytes come back in
    // stream itself.
    MemTable unused;
    TerminalNotifier notifier;
    const PackMode mode = args.at(0) == u"pack" ? PackMode::CompressMemo : PackMode::DecompressMemo;
    if (!compressMem(mode, key.value(), stream, unused, notifier))
        return 1;
    // Success needs every byte written and the flush to succeed; a short write gives exit 1.
    return out.write(stream) == stream.size() && out.flush() ? 0 : 1;
}

} // namespace corvela::cli
