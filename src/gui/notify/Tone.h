#pragma once

#include "core/notify/Notice.h"

namespace corvela {

// A short audible cue of frequencyHz lasting durationMs; 50 Hz or less is a silent pause.
// The wait keeps timers and repaints running; the operator's input waits until the tone ends.
void playTone(int frequencyHz, int durationMs);

// The tone each cue has always sounded as.
void playCue(Notice::Cue cue);

} // namespace corvela
