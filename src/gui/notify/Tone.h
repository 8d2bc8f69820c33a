#pragma once

namespace corvela {

// A short audible cue of frequencyHz lasting durationMs; 50 Hz or less is a silent pause.
// The wait keeps timers and repaints running; the operator's input waits until the tone ends.
void playTone(int frequencyHz, int durationMs);

} // namespace corvela
