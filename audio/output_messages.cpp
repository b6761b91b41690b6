/*
 * Puts together the sentences shown when a song is not heard: each names the song, gives the
 * reason where there is one, and ends with what happens meanwhile.
 */
#include "audio/output_messages.h"

#include <chrono>

#include "audio/song_output.h"
#include "text/shown_text.h"

namespace audio {
namespace {

// Has no closing stop, because a full stop or a clause opening with a semicolon follows.
const std::string kPlaysOn = ". The show plays on by its own clock";

// Brings its own semicolon and full stop, so it must come last. The number follows kRetryInterval,
// less any part of a second.
std::string Retry() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(SongOutput::kRetryInterval).count();
  return "; Orvanelle tries the sound output again every " + std::to_string(seconds) + " seconds.";
}

}  // namespace

std::string SongUnplayableMessage(std::string_view song, std::string_view what) {
  return "cannot play the song " + text::ShownName(song) + ": " + std::string(text::WithoutFullStop(what)) + kPlaysOn +
         ".";
}

std::string NoSoundOutputMessage(std::string_view song, std::string_view why) {
  return "cannot play the song " + text::ShownName(song) + ": there is no sound output (" +
         std::string(text::WithoutFullStop(why)) + ")" + kPlaysOn + Retry();
}

std::string LostSoundOutputMessage(std::string_view song) {
  return "lost the sound output playing " + text::ShownName(song) + kPlaysOn +
         "; Orvanelle takes the output again as soon as it is back.";
}

}  // namespace audio
