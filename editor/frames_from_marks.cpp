/*
 * Builds replacement edits from a read-only document: frames are copied, given new delays and
 * handed back for the caller to apply. FramesOnMarks walks frames and marks in step, carrying the
 * last boundary forward, while FitToSong changes one frame and drops those behind it. Both measure
 * in 64 bits, and neither writes a delay that would not fit in 32.
 */
#include "editor/frames_from_marks.h"

#include <algorithm>
#include <limits>

namespace editor {
namespace {

constexpr std::int64_t kLongestDelay = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::optional<FramesEdit> FramesOnMarks(const ShowDocument& document, std::size_t first, std::size_t count) {
  if (first >= document.frameCount()) return std::nullopt;
  count = std::min(count, document.frameCount() - first);
  const std::vector<std::int64_t>& marks = document.marks();
  std::int64_t boundary = document.startMs(first);
  // Strictly after the start: a mark on the start itself would give a delay of 0. The search needs
  // the marks in ascending order.
  auto mark = std::upper_bound(marks.begin(), marks.end(), boundary);
  FramesEdit edit{first, 0, {}};
  bool changed = false;
  for (std::size_t i = 0; i < count && mark != marks.end(); ++i, ++mark) {
    if (*mark - boundary > kLongestDelay) break;
    FrameContent frame = document.frame(first + i);
    const std::int32_t delay = static_cast<std::int32_t>(*mark - boundary);
    changed = changed || delay != frame.delayMs;
    frame.delayMs = delay;
    edit.inserted.push_back(std::move(frame));
    boundary = *mark;
  }
  if (!changed) return std::nullopt;
  edit.removeCount = edit.inserted.size();
  return edit;
}

std::optional<FramesEdit> FitToSong(const ShowDocument& document, std::int64_t songMs) {
  if (songMs <= 0 || document.lengthMs() == songMs) return std::nullopt;
  const std::size_t frames = document.frameCount();
  // The last frame that starts before the song ends: the show ends with it.
  std::size_t last = frames - 1;
  while (last > 0 && document.startMs(last) >= songMs) --last;
  const std::int64_t delay = songMs - document.startMs(last);
  if (delay > kLongestDelay) return std::nullopt;
  FrameContent frame = document.frame(last);
  frame.delayMs = static_cast<std::int32_t>(delay);
  return FramesEdit{last, frames - last, {std::move(frame)}};
}

std::int64_t SongLengthMs(std::int64_t samples, int sampleRate) {
  if (sampleRate <= 0) return 0;
  // Adding half the rate turns truncation into rounding: 67 samples at 44100 give 89050 / 44100,
  // so 2.
  return (samples * 1000 + sampleRate / 2) / sampleRate;
}

}  // namespace editor
