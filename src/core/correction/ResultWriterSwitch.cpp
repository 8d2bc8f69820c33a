/*
 * Carries out the staged replacement of result files. The staged names and the marker name are
 * derived from each table's file, the folder and the project reference. switchResultSet writes the
 * marker and then finishes. finishResultSwitch renames the staged files into place when the marker
 * exists and deletes them when it does not.
 */
#include "core/correction/ResultWriterSwitch.h"

#include "core/correction/ResultTables.h"

#include <QFile>

#include <cstdio>

namespace corvela::correction {

QString stagedResultFile(const QString& file)
{
    return file + QStringLiteral(".novo");
}

QString resultSwitchMarker(const QString& folder, const QString& reference)
{
    return folder + reference + QStringLiteral("_resultado.troca");
}

Status switchResultSet(const QString& folder, const QString& reference)
{
    QFile marker(resultSwitchMarker(folder, reference));
    // A marker that cannot be written and flushed stops the switch before any file is renamed.
    if (!marker.open(QIODevice::WriteOnly) || !marker.flush())
        return Status::failure(QStringLiteral("não foi possível gravar ") + marker.fileName());
    marker.close();
    return finishResultSwitch(folder, reference);
}

Status finishResultSwitch(const QString& folder, const QString& reference)
{
    const QString marker = resultSwitchMarker(folder, reference);
    const bool whole = QFile::exists(marker);
    for (ResultTable table : AllResultTables) {
        const QString file = resultFile(folder, reference, table);
        const QString staged = stagedResultFile(file);
        if (!QFile::exists(staged))
            continue;
        if (!whole) {
            if (!QFile::remove(staged))
                return Status::failure(QStringLiteral("não foi possível apagar ") + staged);
            continue;
        }
        // rename() replaces the old file in one step.
        if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(file).constData()) != 0)
            return Status::failure(QStringLiteral("não foi possível gravar ") + file);
    }
    // The marker goes only after every staged file has moved. A failed rename returns early and
    // keeps it, so a later call resumes the switch.
    if (whole && !QFile::remove(marker))
        return Status::failure(QStringLiteral("não foi possível apagar ") + marker);
    return Status::success();
}

} // namespace corvela::correction
