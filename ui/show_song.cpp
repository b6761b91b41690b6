/*
 * Searches a sequence's leading comments for the song they name and, separately, adds up how long
 * its frames play. The search moves through views of the caller's text and copies only the name it
 * returns.
 */
#include "ui/show_song.h"

#include <algorithm>
#include <string_view>

#include "device/line_settings.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<ShowSong> SongOfShow(const std::string& sequenceText, const std::filesystem::path& showFile) {
  constexpr std::string_view kMusic = "music:";
  std::string_view rest(sequenceText);
  while (!rest.empty()) {
    // A last line without LF gives npos: substr then takes all that is left, and `rest` becomes
    // empty, which ends the loop.
    const std::size_t end = rest.find('\n');
    const std::string_view line = Trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    if (line.front() != '#') break;  // the leading comments end at the first frame
    const std::string_view said = Trimmed(line.substr(1));
    // Case counts, spacing after the # does not: "#music: a.ogg" names a.ogg, "# Music: a.ogg" is
    // passed over.
    if (said.substr(0, kMusic.size()) != kMusic) continue;
    const std::string_view name = Trimmed(said.substr(kMusic.size()));
    // A blank name does not end the search, so a later line can still name the song.
    if (name.empty()) continue;
    const std::filesystem::path named = std::filesystem::u8path(name.begin(), name.end());
    ShowSong song;
    song.path = named.is_absolute() ? named : showFile.parent_path() / named;
    song.shownName = std::string(name);
    return song;
  }
  return std::nullopt;
}

std::chrono::nanoseconds ShowLoop(const device::FramePlayer::Frames& frames, std::size_t first) {
  const auto packet = std::chrono::duration_cast<std::chrono::nanoseconds>(device::PacketTime());
  std::chrono::nanoseconds loop{0};
  for (std::size_t i = first; i < frames.size(); ++i) {
    if (frames[i].delayMs == 0) return std::chrono::nanoseconds::zero();
    // A delay shorter than a packet counts as a whole packet.
    loop += std::max<std::chrono::nanoseconds>(std::chrono::milliseconds(frames[i].delayMs), packet);
  }
  return loop;
}
