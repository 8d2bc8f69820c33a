/*
 * Opens reading templates and dumps them as indented JSON. openTemplateFile reads a .pdr file with
 * a size limit and unpacks it with the installed "report" key. openTemplateRef prefers the cached
 * file under the root folder. Failing that, it goes through StartSequence and TemplateOpener. show
 * joins the header fields with the regions, each region listing its grains.
 */
#include "cli/Commands.h"
#include "cli/TerminalNotifier.h"
#include "core/codecs/PackedBlob.h"
#include "core/common/InputFile.h"
#include "core/common/PlainFileName.h"
#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/reading/TemplateOpener.h"
#include "core/startup/StartSequence.h"
#include "core/templates/TemplatePackage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace corvela::cli {

namespace {

// A null value becomes JSON null whatever its type; any type not listed here is written as text.
QJsonValue jsonValue(const QVariant& value, FieldType type)
{
    if (value.isNull())
        return QJsonValue::Null;
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return value.toLongLong();
    case FieldType::Float:
        return value.toDouble();
    case FieldType::Boolean:
        return value.toBool();
    default:
        return value.toString();
    }
}

// The header fields; the regions' blob is shown as the regions themselves.
QJsonObject headerJson(const MemTable& header)
{
    QJsonObject json;
    for (int field = 0; field < header.fieldCount(); ++field) {
        const FieldDef& def = header.fields().at(field);
        // Blob fields are left out, since regionsJson prints the regions they hold.
        if (def.type != FieldType::Blob)
            json.insert(def.name, jsonValue(header.value(0, field), def.type));
    }
    return json;
}

// The template is taken by value because abreObj loads each region's grains into memObj, and that
// must not change the caller's template.
Result<QJsonArray> regionsJson(templates::ReadingTemplate tpl)
{
    QJsonArray regions;
    for (int row = 0; row < tpl.memModelo.rowCount(); ++row) {
        // abreObj(row) refills memObj with that row's grains; one region that fails aborts the
        // whole dump.
        if (Status ok = tpl.abreObj(row); !ok)
            return Result<QJsonArray>::failure(ok.error());
        QJsonArray grains;
        for (int grain = 0; grain < tpl.memObj.rowCount(); ++grain)
            grains.append(QJsonObject{{"id", tpl.memObj.integer(grain, u"id")},
                                      {"left", tpl.memObj.integer(grain, u"left")},
                                      {"top", tpl.memObj.integer(grain, u"top")}});
        const MemTable& m = tpl.memModelo;
        const int ordem = m.integer(row, u"ordem");
        regions.append(QJsonObject{{"ordem", ordem},
                                   {"tp", m.text(row, u"tp")},
                                   {"clock", m.integer(row, u"clock")},
                                   {"ordinal", templates::regionOrdinal(ordem)},
                                   {"L", m.integer(row, u"L")},
                                   {"T", m.integer(row, u"T")},
                                   {"W", m.integer(row, u"W")},
                                   {"H", m.integer(row, u"H")},
                                   {"grains", grains}});
    }
    return regions;
}

int show(const templates::ReadingTemplate& tpl)
{
    auto regions = regionsJson(tpl);
    if (!regions)
        return fail(regions.error());
    const QJsonObject json{{"mem_padrao", headerJson(tpl.memPadrao)}, {"mem_modelo", regions.value()}};
    std::fputs(QJsonDocument(json).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

} // namespace

Result<templates::ReadingTemplate> openTemplateFile(const QString& path)
{
    using Opened = Result<templates::ReadingTemplate>;
    // The key is fetched before the file is read, so a missing key fails without touching the
    // file.
    auto key = installedKey(QStringLiteral("report"));
    if (!key)
        return Opened::failure(key.error());
    // The read is capped at the largest size allowed for a packed template.
    const Result<QByteArray> bytes = readInputFile(path, packed::maxImageSize(packed::BlobKind::Template));
    if (!bytes)
        return Opened::failure(bytes.error());
    return templates::unpackTemplate(bytes.value(), key.value());
}

// A template already downloaded is read from its cache file, as the reading module would,
// without reaching any database.
Result<templates::ReadingTemplate> openTemplateRef(const QString& ref)
{
    using Opened = Result<templates::ReadingTemplate>;
    const QString cache = rootFolder() + ref + QStringLiteral(".pdr");
    // Only a plain file name is looked up in the root folder; any other reference goes straight to
    // the database path.
    if (isPlainFileName(ref) && QFile::exists(cache))
        return openTemplateFile(cache);
    Settings settings(folders::configurationFile());
    TerminalNotifier notifier;
    StartSequence sequence({settings, notifier, rootFolder()});
    // Any outcome other than Verified is reported as no connection.
    if (sequence.conectar() != StartSequence::Outcome::Verified)
        return Opened::failure(QStringLiteral("sem conexão"));
    // The report key must be available; without it the open fails before TemplateOpener runs.
    auto reportKey = sequence.keys()->blobKey(QStringLiteral("report"));
    if (!reportKey)
        return Opened::failure(reportKey.error());
    reading::TemplateOpener opener(InstallationContext::connected(sequence));
    // No project is open here, so no essay option can be missing from one.
    if (Status opened = opener.abremodelo(ref, true); !opened)
        return Opened::failure(opened.error());
    return opener.readingTemplate();
}

int templateCommand(const QStringList& args)
{
    const QString help =
        QStringLiteral("corvela-cli template show REF | template show --template-file ARQUIVO.pdr");
    std::optional<Result<templates::ReadingTemplate>> tpl;
    // A second argument starting with "--" is not a reference, so "show --template-file" without a
    // path falls through to usage.
    if (args.size() == 2 && args.at(0) == u"show" && !args.at(1).startsWith(u"--"))
        tpl = openTemplateRef(args.at(1));
    else if (args.size() == 3 && args.at(0) == u"show" && args.at(1) == u"--template-file")
        tpl = openTemplateFile(args.at(2));
    else
        return usage(help);
    if (!tpl->ok())
        return fail(tpl->error());
    return show(tpl->value());
}

} // namespace corvela::cli
