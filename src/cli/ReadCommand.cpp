/*
 * Reads answer sheets from image files against one template and prints one compact JSON line per
 * image on standard output. parse turns the arguments into ReadArgs. read opens the template by
 * reference or by file. settingsFor builds the reading settings from the configuration file and
 * the template header, and the command-line key=value overrides are applied on top. One
 * SheetReader then reads every image in turn. Bad usage or rejected settings exit with 2;
 * otherwise the exit code is 1 when every image came back with imageError, and 0 when any image
 * did not.
 */
#include "cli/Commands.h"
#include "core/config/Folders.h"
#include "core/config/Settings.h"
#include "core/reading/image/ImageDecoder.h"
#include "core/reading/pipeline/ReadingJson.h"

#include <QJsonDocument>

#include <cstdio>
#include <optional>

namespace corvela::cli {

namespace {

// ref and templateFile exclude each other: exactly one of them must be set for parse to accept the
// line.
struct ReadArgs
{
    QString ref;
    QString templateFile;
    QStringList settings;
    QStringList images;
    bool grains = false;
};

std::optional<ReadArgs> parse(const QStringList& args)
{
    ReadArgs out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A --template or --template-file given as the last argument has no value, so it falls
        // through to the "--" branch and rejects the whole command line.
        if ((arg == u"--template" || arg == u"--template-file") && i + 1 < args.size())
            (arg == u"--template" ? out.ref : out.templateFile) = args.at(++i);
        else if (arg == u"--settings")
            while (i + 1 < args.size() && args.at(i + 1).contains(u'=') && !args.at(i + 1).startsWith(u"--"))
                out.settings << args.at(++i);
        else if (arg == u"--grains")
            out.grains = true;
        else if (arg.startsWith(u"--"))
            return std::nullopt;
        else
            out.images << arg;
    }
    // Equal emptiness means both sources were given or neither was; either case, or a run with no
    // image, is a usage error.
    if (out.ref.isEmpty() == out.templateFile.isEmpty() || out.images.isEmpty())
        return std::nullopt;
    return out;
}

// The sheet the template describes: its question count and whether it is an essay sheet. No roster
// or batch is open here, so the roster and repeated checks start off.
reading::ReadingSettings settingsFor(const templates::ReadingTemplate& tpl)
{
    reading::ReadingSettings s;
    s.load(Settings(folders::configurationFile()));
    // Row 0 of the header table holds the template's single header record.
    const MemTable& header = tpl.memPadrao;
    s.marks.questionCount = reading::sheetQuestionCount(header.integer(0, u"q"));
    s.marks.essay = header.text(0, u"obs2") == templates::kEssayMark;
    s.checks.roster = false;
    s.checks.repeated = false;
    return s;
}

} // namespace

int read(const QStringList& args)
{
    const auto parsed = parse(args);
    if (!parsed)
        return usage(QStringLiteral("corvela-cli read --template REF | --template-file ARQUIVO.pdr "
                                    "[--settings chave=valor ...] [--grains] IMAGEM...\n  chaves: ") +
                     reading::ReadingSettings::keys().join(u' '));
    auto tpl = parsed->ref.isEmpty() ? openTemplateFile(parsed->templateFile) : openTemplateRef(parsed->ref);
    if (!tpl)
        return fail(tpl.error());
    if (tpl.value().memPadrao.isEmpty())
        return fail(QStringLiteral("modelo vazio"));
    reading::ReadingSettings settings = settingsFor(tpl.value());
    // Whatever fail returns, a rejected setting exits with 2, the same code usage gives.
    if (Status applied = settings.apply(parsed->settings); !applied) {
        fail(applied.error());
        return 2;
    }
    reading::SheetReader reader(tpl.value(), settings);
    int failures = 0;
    for (const QString& image : parsed->images) {
        // A device, a FIFO or an oversized file is refused before it is read, saying why.
        const Result<QByteArray> bytes = reading::readImageFile(image);
        // A file that cannot be loaded still yields a line, shaped like a reading failure so that
        // it is counted below.
        QJsonObject json = bytes ? reading::readingJson(reader.read(bytes.value()), parsed->grains)
                                 : QJsonObject{{"imageError", true}, {"message", bytes.error()}};
        json.insert("file", image);
        failures += json.value("imageError").toBool() ? 1 : 0;
        std::fputs(QJsonDocument(json).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        // Flushing after each image lets a consumer reading the pipe see every result as soon as
        // it is ready.
        std::fflush(stdout);
    }
    // For example, 3 images with 1 unreadable give 0; only when all 3 fail is the exit code 1.
    return failures == parsed->images.size() ? 1 : 0;
}

} // namespace corvela::cli
