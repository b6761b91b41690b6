/*
 * Builds the findings on a show's song in stages: ignored song lines first, then whether the song
 * opens and what it is, then how its length compares with the loop. Each stage can return early
 * with what is gathered so far, so a song that cannot be opened gives a warning and an empty
 * summary.
 */
#include "app/check_song.h"

#include <cmath>
#include <limits>

#include "audio/song_decoder.h"
#include "audio/song_messages.h"
#include "sequence/frame_packet.h"
#include "sequence/loop_time.h"
#include "text/shown_text.h"

SongFindings CheckSong(std::string_view fileAsGiven, const std::filesystem::path& file, const sequence::Sequence& show) {
  SongFindings findings;
  for (const sequence::IgnoredSongLine& ignored : show.ignoredSongLines) {
    // Testing for a missing song here also keeps the other branch from reading the line of a song
    // that is not there.
    findings.warnings.push_back({ignored.line, ignored.afterAFrame || !show.song
                                                   ? audio::SongLineAfterAFrameWarning()
                                                   : audio::SecondSongLineWarning(show.song->line)});
  }
  if (!show.song) return findings;
  const sequence::SongReference& song = *show.song;
  const std::string shown = text::ShownName(SongPathAsGiven(fileAsGiven, song), std::numeric_limits<std::size_t>::max());
  const audio::OpenedSong opened = audio::OpenSong(SongPath(file, song));
  if (!opened.decoder) {
    findings.warnings.push_back({song.line, audio::SongUnreadableWarning(shown, opened.what)});
    return findings;
  }
  const audio::SongFormat& format = opened.decoder->format();
  findings.summary = audio::SongSummaryText(shown, format.formatName, format.sampleRate, format.channels, format.length);

  // A show that holds a frame, or has none, has no loop to compare.
  if (show.encoded.size() < 2 || sequence::FirstHoldingFrame(show.encoded) != 0) return findings;
  const double loopMs = sequence::LoopMs(show.encoded);
  const double songMs = static_cast<double>(format.length) * 1000.0 / format.sampleRate;
  // The lengths may differ by this much: at 200 ms, a 10150 ms song on a 10000 ms loop passes and
  // a 10250 ms one is warned of.
  const double lastFrameMs = std::max<double>(show.encoded.back().delayMs, sequence::kPacketSendMs);
  if (std::fabs(songMs - loopMs) > lastFrameMs) {
    findings.warnings.push_back({song.line, audio::SongLengthWarning(songMs, loopMs, lastFrameMs)});
  }
  return findings;
}
