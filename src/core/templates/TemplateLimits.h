#pragma once

#include "core/common/Result.h"
#include "core/templates/ReadingTemplate.h"

namespace corvela::templates {

// What a reading template may ask of the reader. A template comes from the database or from a
// file, so its figures are outside input: the reader allocates its working image by them and sizes
// its filters by the grain, and a damaged or hostile template must not exhaust memory or abort.
//
// The working image, of which reading keeps a few 32-bit copies: an A3 sheet at 300 dpi is
// 3508 x 4961 pixels, and the sheets we make are 1000 pixels wide.
inline constexpr int kMaxWorkingSide = 8000;
inline constexpr qint64 kMaxWorkingPixels = 20'000'000;
// The smallest working image the corner check accepts.
inline constexpr int kMinWorkingSide = 22;
// A grain is one mark's box: a few millimetres, well under this at any resolution of the above.
inline constexpr int kMaxGrainSide = 400;
// Grains of one region: ten digits, ten booklets, twelve points values; far fewer than this.
inline constexpr int kMaxRegionGrains = 100;

// Refuses a template whose header or regions are outside these limits, naming the figure at fault.
// Every region's grains are read once to check them.
Status checkTemplate(const ReadingTemplate& tpl);

} // namespace corvela::templates
