#pragma once
// The machine's audio offset: how much later than the sound output its
// listeners hear a song (a radio transmitter 250 to 550 ms, a wireless
// speaker 150 to 300 ms; negative when they hear it earlier). It belongs to
// the machine, not to a show: the player and the editor keep it in one
// setting of theirs, and ORVANELLE_AUDIO_OFFSET_MS, where set, overrides it.

#include <chrono>

#include <QSettings>

namespace audio {

inline constexpr const char* kAudioOffsetKey = "audio/offset_ms";
inline constexpr const char* kAudioOffsetVariable = "ORVANELLE_AUDIO_OFFSET_MS";

// Where the programs keep what belongs to the machine rather than a show.
QSettings MachineSettings();

std::chrono::milliseconds AudioOffset();
void SetAudioOffset(std::chrono::milliseconds offset);

}  // namespace audio
