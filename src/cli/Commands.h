#pragma once

#include "core/common/Result.h"
#include "core/templates/ReadingTemplate.h"

#include <QByteArray>
#include <QStringList>

namespace corvela::cli {

// Each command takes the arguments after its name and returns the process exit code:
// 0 done, 1 failed, 2 wrong usage.
int keys(const QStringList& args);
int blob(const QStringList& args);
int stamp(const QStringList& args);
int db(const QStringList& args);
int provision(const QStringList& args);
int forms(const QStringList& args);
// Answer sheets of a project's roster into a PDF.
int print(const QStringList& args);
// A reading template as JSON ("template" is a keyword).
int templateCommand(const QStringList& args);
// Sheet images read with a template, one JSON object per image.
int read(const QStringList& args);
// Projects made from a document: "project load FILE.json".
int project(const QStringList& args);
// A correction run of a project's batch, its log on standard output.
int grade(const QStringList& args);
// A saved result table of a project's last correction as CSV or JSON.
int results(const QStringList& args);
// A whole exam made up, printed, marked, read and graded: "demo [--students N] [--out DIR]".
int demo(const QStringList& args);

// A reading template by reference (its cache file, else the main database) or from a package file.
Result<templates::ReadingTemplate> openTemplateRef(const QString& ref);
Result<templates::ReadingTemplate> openTemplateFile(const QString& path);

// The port of the installation's own MariaDB (INI section "geral", key "portaLocal").
int localPort();
// A line of progress or of error, on standard error.
void progressLine(const QString& line);

int usage(const QString& text);
// A blob key of the installation's Corvela.keys.
Result<QByteArray> installedKey(const QString& name);
// Says why on standard error and gives the exit code of a failed command.
int fail(const QString& message);

} // namespace corvela::cli
