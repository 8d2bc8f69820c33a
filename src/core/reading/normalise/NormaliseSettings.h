#pragma once

#include "core/reading/normalise/ToneTable.h"

namespace corvela {
class Settings;
}

namespace corvela::reading {

// Percentages of the width (left, right) and height (top, bottom) cut off the loaded image.
struct MarginCut
{
    bool on = false;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Everything that decides how a sheet image is brought to the template. Only some of it is kept in
// the settings file; the rest are the operator's switches of the session.
struct NormaliseSettings
{
    int maxWidth = 700;     // "maxW"
    bool maxWidthOn = true; // "LedMaxW"
    bool autoRotate = true; // "giraauto"
    int pageIntensity = 50; // "intpag"
    int markIntensity = 30; // "intmar"
    int cornerMargin = 3;   // "cortamargem"
    int border = 1;         // "szborda", percent of the width; 0 is off
    int bwThreshold = 120;  // "bw"; -1 asks for an automatic threshold
    bool blackWhite = false;
    bool autoWhite = false;
    int autoWhiteTimes = 1;
    bool celular = true; // "mododes" of section "geral": the photo warp, else the scanner warp
    MarginCut cut;
    int manualRotation = 0; // 0, 90, 180 or 270
    ToneSettings tone;

    // Values outside a control's range are brought into it: the file may have been edited by hand.
    static NormaliseSettings fromSettings(const Settings& settings);
};

} // namespace corvela::reading
