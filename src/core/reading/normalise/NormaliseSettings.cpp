/*
 * Builds a NormaliseSettings from the stored configuration, bringing each numeric value into its
 * control's range; fields not read here keep their declared defaults.
 */
#include "core/reading/normalise/NormaliseSettings.h"

#include "core/config/Settings.h"

#include <algorithm>

namespace corvela::reading {

NormaliseSettings NormaliseSettings::fromSettings(const Settings& settings)
{
    // Every value but the photo-warp switch comes from this section; celular is read from
    // Settings::general() instead.
    const QString config = Settings::config();
    NormaliseSettings s;
    // A stored maxW of 3000 becomes 2000 and one of 100 becomes 250, while the three switches are
    // taken as stored.
    s.maxWidth = std::clamp(settings.number(config, QStringLiteral("maxW")), 250, 2000);
    s.maxWidthOn = settings.flag(config, QStringLiteral("LedMaxW"));
    s.autoRotate = settings.flag(config, QStringLiteral("giraauto"));
    s.pageIntensity = std::clamp(settings.number(config, QStringLiteral("intpag")), 10, 100);
    s.markIntensity = std::clamp(settings.number(config, QStringLiteral("intmar")), 10, 95);
    s.cornerMargin = std::clamp(settings.number(config, QStringLiteral("cortamargem")), 1, 100);
    s.border = std::clamp(settings.number(config, QStringLiteral("szborda")), 0, 10);
    // The threshold control saturates at 200 and falls to -1, the automatic threshold, below 0.
    const int bw = settings.number(config, QStringLiteral("bw"));
    s.bwThreshold = bw < 0 ? -1 : std::min(bw, 200);
    s.celular = settings.flag(Settings::general(), QStringLiteral("mododes"));
    return s;
}

} // namespace corvela::reading
