/*
 * Turns lamps and frames into pixel positions and back. LampRows uses plain arithmetic when no
 * lamp is hidden, and a table of tops filled in its constructor when some are. FrameColumns
 * borrows the document and derives column edges from start times and the zoom; its searches invert
 * left(), so the column found at a point agrees with the edges drawn. It takes its frame count at
 * construction, so it has to be rebuilt when the document changes.
 */
#include "editor/grid_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor {

LampRows LampRows::Fitting(int height) {
  // Rows of height 0 leave only the gaps: 11 * 2 + 2 * 6 = 34. A height of 1000 then gives (1000 -
  // 34) / 96 = 10 pixels a row.
  const int gaps = LampRows(0).height();
  return LampRows(std::clamp((height - gaps) / kLamps, kSmallestRow, kLargestRow));
}

LampRows::LampRows(int rowHeight, const std::bitset<kLamps>& hidden) : rowHeight_(rowHeight), hidden_(hidden) {
  // Without hidden lamps tops_ stays empty, which is how the other methods know to use the
  // arithmetic.
  if (hidden.none()) return;
  std::array<int, kLamps + 1> tops{};
  int at = 0;
  bool blockShown = false;
  for (int lamp = 0; lamp < kLamps; ++lamp) {
    tops[static_cast<std::size_t>(lamp)] = at;
    if (shown(lamp)) {
      at += rowHeight_;
      blockShown = true;
    }
    if (lamp % kGroup == kGroup - 1) {
      // The bottom is the last shown row's: no gap after it.
      if (blockShown && lamp + 1 < kLamps) at += (lamp + 1) % kDataLine == 0 ? kGroupGap : kThinGap;
      blockShown = false;
    }
  }
  tops[kLamps] = at;
  for (int lamp = kLamps - 1; lamp >= 0 && !shown(lamp); --lamp) tops[kLamps] = tops[static_cast<std::size_t>(lamp)];
  tops_ = tops;
}

LampRows LampRows::Fitting(int height, const std::bitset<kLamps>& hidden) {
  const int gaps = LampRows(0, hidden).height();
  // At least one, so that hiding all the lamps does not divide by zero.
  const int rows = std::max<int>(1, kLamps - static_cast<int>(hidden.count()));
  return LampRows(std::clamp((height - gaps) / rows, kSmallestRow, kLargestRow), hidden);
}

int LampRows::top(int lamp) const {
  if (tops_) return (*tops_)[static_cast<std::size_t>(std::clamp(lamp, 0, kLamps))];
  // A data line's end is also the end of a block of 8, so its thin gap is already counted and only
  // the difference is added. Lamp 40 with rows of 10: 400 + 5 * 2 + 1 * 6 = 416.
  return lamp * rowHeight_ + (lamp / kGroup) * kThinGap + (lamp / kDataLine) * (kGroupGap - kThinGap);
}

int LampRows::height() const { return tops_ ? (*tops_)[kLamps] : top(kLamps - 1) + rowHeight_; }

std::optional<int> LampRows::lampAt(int y) const {
  if (y < 0) return std::nullopt;
  if (tops_) {
    for (int lamp = 0; lamp < kLamps; ++lamp) {
      if (shown(lamp) && y >= top(lamp) && y < top(lamp) + rowHeight_) return lamp;
    }
    return std::nullopt;
  }
  for (int first = 0; first < kLamps; first += kGroup) {
    const int offset = y - top(first);
    // Above this block but below the previous one means a gap. With rows of 10, y = 81 is past the
    // first block's 80 pixels and one short of the next top, 82.
    if (offset < 0) return std::nullopt;
    if (offset < kGroup * rowHeight_) return first + offset / rowHeight_;
  }
  return std::nullopt;
}

int LampRows::nearestLamp(int y) const {
  if (const std::optional<int> lamp = lampAt(y)) return *lamp;
  if (tops_) {
    int nearest = -1, distance = 0;
    for (int lamp = 0; lamp < kLamps; ++lamp) {
      if (!shown(lamp)) continue;
      const int away = y < top(lamp) ? top(lamp) - y : y - (top(lamp) + rowHeight_ - 1);
      if (nearest < 0 || away < distance) nearest = lamp, distance = away;
    }
    return nearest < 0 ? 0 : nearest;
  }
  for (int lamp = 0; lamp < kLamps; ++lamp) {
    // Compares the distance to this row's top with that to the last pixel of the row above: with
    // rows of 10, y = 80 goes to lamp 7 (1 against 2) and y = 81 to lamp 8.
    if (y < top(lamp)) return lamp == 0 || top(lamp) - y < y - (top(lamp - 1) + rowHeight_ - 1) ? lamp : lamp - 1;
  }
  return kLamps - 1;
}

FrameColumns::FrameColumns(const ShowDocument* document, bool byTime, double columnWidth, double pixelsPerMs)
    : document_(document),
      count_(document ? document->frameCount() : 0),
      byTime_(byTime),
      columnWidth_(columnWidth),
      pixelsPerMs_(pixelsPerMs),
      foot_(byTime ? FootAt(pixelsPerMs) : 0) {}

double FrameColumns::FootAt(double pixelsPerMs) {
  return std::min<double>(kFoot, kFoot * pixelsPerMs / kFullFootPixelsPerMs);
}

double FrameColumns::ColumnWidthFitting(std::size_t frames, std::int64_t width) {
  return static_cast<double>(std::max<std::int64_t>(1, width)) / static_cast<double>(std::max<std::size_t>(1, frames));
}

double FrameColumns::PixelsPerMsFitting(std::size_t frames, std::int64_t lengthMs, std::int64_t width) {
  const double pixels = static_cast<double>(std::max<std::int64_t>(1, width));
  const double count = static_cast<double>(frames);
  const double ms = static_cast<double>(std::max<std::int64_t>(1, lengthMs));
  // With the whole foot, when that leaves room; otherwise the foot shrinks with the zoom.
  const double full = (pixels - kFoot * count) / ms;
  if (full >= kFullFootPixelsPerMs) return full;
  // Here the foot is kFoot * zoom / kFullFootPixelsPerMs, so the zoom factors out of the whole
  // width. 100 frames of 10000 ms in 1000 pixels: the full foot would give 0.07, too low, so the
  // zoom is 1000 / (10000 + 1500), about 0.087.
  return pixels / (ms + count * kFoot / kFullFootPixelsPerMs);
}

FrameColumns FrameColumns::ByFrame(const ShowDocument* document, double columnWidth) {
  return FrameColumns(document, false, columnWidth, 0);
}

FrameColumns FrameColumns::ByTime(const ShowDocument* document, double pixelsPerMs) {
  return FrameColumns(document, true, 0, pixelsPerMs);
}

std::int64_t FrameColumns::timeX(std::int64_t ms) const {
  return static_cast<std::int64_t>(std::llround(static_cast<double>(ms) * pixelsPerMs_));
}

std::int64_t FrameColumns::left(std::size_t frame) const {
  if (count_ == 0) return 0;
  frame = std::min(frame, count_);
  const auto index = static_cast<std::int64_t>(frame);
  if (!byTime_) return static_cast<std::int64_t>(std::llround(static_cast<double>(index) * columnWidth_));
  const std::int64_t start = frame == count_ ? document_->lengthMs() : document_->startMs(frame);
  // The exact position is rounded once, so errors do not add up over many frames and one column's
  // right edge is the next one's left.
  return static_cast<std::int64_t>(
      std::llround(static_cast<double>(start) * pixelsPerMs_ + static_cast<double>(index) * foot_));
}

std::size_t FrameColumns::frameAt(std::int64_t x) const {
  if (x < 0 || count_ == 0) return 0;
  if (x >= totalWidth()) return count_;
  if (!byTime_) {
    // The last frame whose rounded left edge is at or before x, put right where the division rounded off.
    auto frame = static_cast<std::size_t>(std::max(0.0, std::ceil((static_cast<double>(x) + 0.5) / columnWidth_) - 1));
    // Columns narrower than a pixel can share a rounded left edge, and the last of them is taken:
    // at width 0.25, frames 0 and 1 both start at 0, and x = 0 gives frame 1.
    frame = std::min(frame, count_ - 1);
    while (frame > 0 && left(frame) > x) --frame;
    while (frame + 1 < count_ && left(frame + 1) <= x) ++frame;
    return frame;
  }
  // The last frame whose left edge is at or before x.
  std::size_t low = 0, high = count_;
  // Keeps left(low) <= x < left(high); the checks above make that true at the start.
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (left(middle) <= x) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

std::int64_t FrameColumns::xOfTime(std::int64_t ms) const {
  if (count_ == 0) return 0;
  if (ms >= document_->lengthMs()) return totalWidth();
  // The last frame that starts at or before the moment.
  std::size_t low = 0, high = count_;
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (document_->startMs(middle) <= ms) {
      low = middle;
    } else {
      high = middle;
    }
  }
  // The differences are of rounded values, so the result is held to the column's right edge.
  return std::min(right(low), left(low) + timeX(ms) - timeX(document_->startMs(low)));
}

std::int64_t FrameColumns::timeAt(std::int64_t x) const {
  if (count_ == 0) return 0;
  const std::size_t frame = frameAt(x);
  if (frame >= count_) return document_->lengthMs();
  const std::int64_t start = document_->startMs(frame);
  const auto into = static_cast<std::int64_t>(static_cast<double>(x - left(frame)) / pixelsPerMs_);
  // The foot lies beyond the delay, so points over it read as the frame's end: at 1 pixel per ms,
  // 102 pixels into a 100 ms frame is still 100.
  return start + std::clamp<std::int64_t>(into, 0, document_->delay(frame));
}

std::int32_t FrameColumns::delayForRight(std::size_t frame, std::int64_t x) const {
  const double ms = (static_cast<double>(x - left(frame)) - foot_) / pixelsPerMs_;
  // Clamped before the cast: a point left of the column or over its foot gives 0, and one too far
  // right the largest delay.
  return static_cast<std::int32_t>(
      std::clamp(std::llround(ms), 0LL, static_cast<long long>(std::numeric_limits<std::int32_t>::max())));
}

int ScrollUnit(std::int64_t range) {
  constexpr std::int64_t kLargest = std::int64_t{1} << 30;
  // Divides rounding up, and gives 1 for an empty range. A range of 3,000,000,000 needs units of 3
  // pixels.
  return static_cast<int>(std::max<std::int64_t>(1, (range + kLargest - 1) / kLargest));
}

}  // namespace editor
