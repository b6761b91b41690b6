#pragma once
// What the player's window says when a show's song is not heard, in the
// form of its port messages: what cannot be done, why, and what happens now.
// The window's box and standard error show the same words.

#include <string>
#include <string_view>

namespace audio {

// The song cannot be read: `what` is the decoder's reason ("there is no such file").
std::string SongUnplayableMessage(std::string_view song, std::string_view what);
// No sound output to play on: `why` is the sound library's words.
std::string NoSoundOutputMessage(std::string_view song, std::string_view why);
// The output went away while the song played.
std::string LostSoundOutputMessage(std::string_view song);

}  // namespace audio
