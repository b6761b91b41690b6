#pragma once
// The song the music benchmarks read: five minutes of made-up music (chords
// that change every bar, a noise hat on the off-beats, a click on each beat)
// written as WAV and encoded by lame as a VBR MP3, made once per folder.

#include <filesystem>
#include <string>

namespace bench {

// The MP3 in `folder` (made if missing; lame must be installed). Empty when
// it could not be made, and `why` says why.
std::filesystem::path VbrSong(const std::filesystem::path& folder, std::string& why);

// Keeps this process on the first two processors it may use, as a two-core machine.
bool PinToTwoCores();

}  // namespace bench
