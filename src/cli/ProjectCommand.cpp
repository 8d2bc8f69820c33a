/*
 * Implements "project load FILE.json". It reads the file with a 64 MiB cap, requires it to parse
 * as a JSON object, then connects to the installation, checks the project key and loads the
 * project through the exchange module. Progress goes to standard error. The new project's code is
 * written alone to standard output, where a script can capture it, while the student and card
 * counts go to standard error.
 */
#include "cli/Commands.h"
#include "cli/Installation.h"
#include "core/common/InputFile.h"
#include "core/exchange/ProjectJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>

namespace corvela::cli {

namespace {

const QString projectUsage = QStringLiteral("corvela-cli project load ARQUIVO.json");

Result<QJsonObject> readDocument(const QString& path)
{
    // A school year's project with its whole roster and cards is a few megabytes.
    const Result<QByteArray> bytes = readInputFile(path, qint64(64) << 20);
    if (!bytes)
        return Result<QJsonObject>::failure(bytes.error());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.value(), &error);
    // The message gives the byte offset Qt reports for the parse error, then its text.
    if (error.error != QJsonParseError::NoError)
        return Result<QJsonObject>::failure(QStringLiteral("%1: JSON inválido na posição %2: %3")
                                                .arg(path)
                                                .arg(error.offset)
                                                .arg(error.errorString()));
    // Valid JSON that is not an object, such as an array or a bare number, is refused here.
    if (!document.isObject())
        return Result<QJsonObject>::failure(path + QStringLiteral(": o projeto deve ser um objeto JSON"));
    return document.object();
}

int load(const QString& path)
{
    // The file is read and checked before connecting, so a bad document fails without reaching the
    // databases.
    auto document = readDocument(path);
    if (!document)
        return fail(document.error());

    Installation installation;
    if (!installation.connect())
        return 1;
    if (Status keys = installation.requireKeys({QStringLiteral("project")}); !keys)
        return fail(keys.error());
    auto loaded = exchange::loadProject(installation.context(), document.value(), progressLine);
    if (!loaded)
        return fail(loaded.error());
    std::printf("%s\n", qUtf8Printable(loaded.value().projr));
    progressLine(
        QStringLiteral("%1 alunos, %2 cartões").arg(loaded.value().students).arg(loaded.value().cards));
    return 0;
}

} // namespace

int project(const QStringList& args)
{
    if (args.size() != 2 || args.first() != u"load")
        return usage(projectUsage);
    return load(args.at(1));
}

} // namespace corvela::cli
