#pragma once

#include "core/common/Result.h"
#include "core/reading/identify/Identification.h"
#include "core/reading/identify/QrPayload.h"
#include "core/reading/marks/MarkSettings.h"
#include "core/reading/normalise/NormaliseSettings.h"

#include <QStringList>

namespace corvela {
class Settings;
}

namespace corvela::reading {

// Everything the reading of one sheet depends on besides the image and the template: how the
// image is normalised, how marks are decided, which checks hold a sheet, and the sheet the module
// was opened for.
struct ReadingSettings
{
    NormaliseSettings normalise;
    MarkSettings marks;
    CheckSwitches checks;
    // The sheet type, letter and paper expected. An empty type or paper is taken from the first
    // sheet whose QR code is read, as opening a folder does with its first image.
    IdentState ident;

    // The module opened for a sheet: its batch column (the type), its letter, the roster's digit
    // count and the sheet's question count.
    static ReadingSettings forSheet(const QString& type, QChar letter, int digitCount, int questionCount,
                                    bool essay);
    // The persisted switches and values of the reading module ("config" and "geral").
    void load(const Settings& settings);
    // Overrides given as key=value, with the settings file's keys (intmar, maxW, mododes ...) and a
    // few of the session's (faixa, papel, tipo, letra, tamanho, digitos, questoes, redacao ...).
    // Fails naming the first unknown key or bad value.
    Status apply(const QStringList& keyValues);
    static QStringList keys();
};

} // namespace corvela::reading
