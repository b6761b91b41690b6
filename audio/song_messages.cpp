/*
 * Builds the sentences shown about a song, keeping no state between calls. Short reasons that call
 * the song "it" are made first, and SongUnreadableWarning sets one into a full sentence after the
 * path. Times given in samples or in milliseconds both end in SongTimeTextMs, so they read alike.
 */
#include "audio/song_messages.h"

#include <cmath>
#include <cstdio>

#include "text/shown_text.h"

namespace audio {

std::string SongCannotOpenText(std::string_view reason) { return text::CannotOpen("it", reason); }

std::string SongDamagedText(std::int64_t sample, int sampleRate) {
  return "it cannot be read past " + SongTimeText(sample, sampleRate) +
         ": the file is damaged or cut short; save the song again";
}

std::string SongTimeTextMs(double ms) {
  const bool negative = ms < 0;
  // Rounded before it is split, so a carry reaches the minutes: 59999.6 becomes 60000 and prints
  // 1:00.000, not 0:60.000. A time such as -0.4 rounds to 0 and loses its minus sign.
  const auto whole = static_cast<std::int64_t>(std::llround(std::fabs(ms)));
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld.%03lld", negative && whole != 0 ? "-" : "",
                static_cast<long long>(whole / 60000), static_cast<long long>(whole / 1000 % 60),
                static_cast<long long>(whole % 1000));
  return buffer;
}

// Whole seconds and the remainder are converted apart, which keeps the products small. 44099
// samples at 44100 Hz give 0 + 44099000 / 44100 = 999, shown as 0:00.999. A rate of zero or less
// gives 0:00.000 instead of a division by zero.
std::string SongTimeText(std::int64_t samples, int sampleRate) {
  if (sampleRate <= 0) return SongTimeTextMs(0);
  // Whole milliseconds from whole samples, so the text never rounds past the song's end.
  return SongTimeTextMs(static_cast<double>(samples / sampleRate * 1000 + samples % sampleRate * 1000 / sampleRate));
}

std::string SongSummaryText(std::string_view shownPath, std::string_view formatName, int sampleRate, int channels,
                            std::int64_t length) {
  const std::string layout =
      channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
  return "song: " + std::string(shownPath) + " (" + std::string(formatName) + ", " + std::to_string(sampleRate) +
         " Hz, " + layout + ", " + SongTimeText(length, sampleRate) + ")";
}

std::string SongUnreadableWarning(std::string_view shownPath, std::string_view what) {
  // Compares the text, not the pointer; a reworded or extended `what` loses the hint.
  const std::string fix = what == kSongNotFound ? "; put it there or name where it is in the '# music:' line" : "";
  return "the song " + std::string(shownPath) + " cannot be played: " + std::string(what) +
         "; the show plays without it" + fix;
}

std::string SecondSongLineWarning(std::size_t songLine) {
  return "the song is named at line " + std::to_string(songLine) +
         "; a show has one song, so this line is only a comment; remove it";
}

std::string SongLineAfterAFrameWarning() {
  return "a song is named only among the comments before the first frame; here this line is only a comment, so "
         "move it above the first frame";
}

// The caller decides whether the gap is wide enough to warn about; `lastFrameMs` is only printed
// here.
std::string SongLengthWarning(double songMs, double loopMs, double lastFrameMs) {
  const std::string what = songMs > loopMs ? "the song is cut where the loop starts over"
                                           : "silence follows the song until the loop starts over";
  return "the song lasts " + SongTimeTextMs(songMs) + " and one loop of the show " + SongTimeTextMs(loopMs) +
         ", more apart than the last frame lasts (" + SongTimeTextMs(lastFrameMs) + "): " + what +
         "; make the show as long as the song";
}

}  // namespace audio
