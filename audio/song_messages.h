#pragma once
// Every word the programs say about a song, in one place: the player's
// window, the editor and orvanelle-check print these texts as they are.
//
// As with the loader's messages (sequence/load_messages.h), the words about
// one song call it "it" and the caller puts the place before them; times are
// shown as m:ss.mmm, the ruler's form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace audio {

// Why a song cannot be read, as `what`.
inline constexpr const char* kSongNotFound = "there is no such file";
inline constexpr const char* kSongIsAFolder = "it is a folder, not a file";
inline constexpr const char* kSongNotAFile = "it is not an ordinary file";
inline constexpr const char* kNotASong =
    "it is not a song Orvanelle can read; save it as MP3, WAV, FLAC, Ogg Vorbis or Ogg Opus";
inline constexpr const char* kSongHoldsNoSound = "it holds no sound";
std::string SongCannotOpenText(std::string_view reason);  // `reason` as the system gives it, UTF-8
// The file ends or is damaged at `sample`: it plays up to there.
std::string SongDamagedText(std::int64_t sample, int sampleRate);

// A count of samples as the time it lasts: "3:07.412". Minutes go past 59.
std::string SongTimeText(std::int64_t samples, int sampleRate);
// A time in milliseconds in the same form.
std::string SongTimeTextMs(double ms);

// What orvanelle-check says about a show's song: "song: music/carol.mp3
// (MP3, 44100 Hz, stereo, 3:07.412)". `shownPath` is where the song is.
std::string SongSummaryText(std::string_view shownPath, std::string_view formatName, int sampleRate, int channels,
                            std::int64_t length);

// Findings about the song a show names, as the loader's warnings word them.
std::string SongUnreadableWarning(std::string_view shownPath, std::string_view what);
// A song line that names no song: after the first one (at `songLine`), or after a frame.
std::string SecondSongLineWarning(std::size_t songLine);
std::string SongLineAfterAFrameWarning();

// The song lasts `songMs` and the show's loop `loopMs`, further apart than
// the show's last frame lasts (`lastFrameMs`), where the two should end together.
std::string SongLengthWarning(double songMs, double loopMs, double lastFrameMs);

}  // namespace audio
