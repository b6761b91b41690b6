#pragma once
// Where the grid's rows and columns lie, worked out from the document and
// the zoom each time it is asked: nothing is kept per frame.
//
// Rows: 96 lamp rows of one height, a thin gap after every 8 lamps and a
// wider one between the three groups of 32 (one per data line of the file).
// Lamps may be hidden (those of a collapsed lamp group): they take no room,
// and neither does the gap after a block of 8 whose lamps are all hidden.
//
// Columns: in the frames layout every frame is equally wide, down to a
// fraction of a pixel when the whole show is fitted on screen. In the time
// layout a frame is as wide as its delay at the zoom, plus a foot of a few
// pixels so a frame of 0 ms can still be clicked (a smaller foot at the
// widest zooms, where a whole show is wanted on screen); a column's left edge is
// then its start time at the zoom plus one foot per frame before it, which
// grows with the frame, so the column at a point is found by binary search
// over the start times. Positions are 64-bit: 100,000 long frames at a high
// zoom are far wider than an int.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "editor/show_document.h"

namespace editor {

class LampRows {
 public:
  static constexpr int kThinGap = 2;   // after every 8 lamps
  static constexpr int kGroupGap = 8;  // between the groups of 32
  static constexpr int kGroup = 8;
  static constexpr int kDataLine = 32;
  static constexpr int kSmallestRow = 6;
  static constexpr int kLargestRow = 16;

  // Rows as tall as fit `height` pixels, within the smallest and largest.
  static LampRows Fitting(int height);
  static LampRows Fitting(int height, const std::bitset<kLamps>& hidden);
  explicit LampRows(int rowHeight) : rowHeight_(rowHeight) {}
  LampRows(int rowHeight, const std::bitset<kLamps>& hidden);

  int rowHeight() const { return rowHeight_; }
  bool shown(int lamp) const { return !hidden_.test(static_cast<std::size_t>(lamp)); }
  // From the top of the first row. A hidden lamp's is where the next row starts.
  int top(int lamp) const;
  int height() const;  // all rows and their gaps
  // The lamp whose row holds y; none in a gap or outside.
  std::optional<int> lampAt(int y) const;
  // The lamp whose row holds y or lies nearest to it.
  int nearestLamp(int y) const;

 private:
  int rowHeight_;
  std::bitset<kLamps> hidden_;
  // With lamps hidden: each lamp's top, and the bottom of the last row.
  std::optional<std::array<int, kLamps + 1>> tops_;
};

class FrameColumns {
 public:
  static constexpr int kFoot = 3;  // pixels every column of the time layout has beyond its delay
  // Below this zoom the foot shrinks with it.
  static constexpr double kFullFootPixelsPerMs = 0.2;

  // Equal columns of `columnWidth` pixels.
  static FrameColumns ByFrame(const ShowDocument* document, double columnWidth);
  // Columns as wide as their delay at `pixelsPerMs`, plus the foot.
  static FrameColumns ByTime(const ShowDocument* document, double pixelsPerMs);
  // The foot at a zoom.
  static double FootAt(double pixelsPerMs);
  // The zoom of each layout that puts `frames` frames of `lengthMs` in all into `width` pixels.
  static double ColumnWidthFitting(std::size_t frames, std::int64_t width);
  static double PixelsPerMsFitting(std::size_t frames, std::int64_t lengthMs, std::int64_t width);

  std::size_t count() const { return count_; }
  bool byTime() const { return byTime_; }
  double columnWidth() const { return columnWidth_; }  // the frames layout's
  double pixelsPerMs() const { return pixelsPerMs_; }  // the time layout's
  double foot() const { return foot_; }
  // The left edge of a frame's column; left(count()) is the right end of the last.
  std::int64_t left(std::size_t frame) const;
  std::int64_t right(std::size_t frame) const { return left(frame + 1); }
  std::int64_t totalWidth() const { return left(count_); }
  // The frame whose column holds x; count() at or past the right end, 0 before the start.
  std::size_t frameAt(std::int64_t x) const;

  // The time layout's ruler: where a moment of the show lies, and the moment at a point.
  std::int64_t xOfTime(std::int64_t ms) const;
  std::int64_t timeAt(std::int64_t x) const;
  // The delay that puts a frame's right edge at x.
  std::int32_t delayForRight(std::size_t frame, std::int64_t x) const;

 private:
  FrameColumns(const ShowDocument* document, bool byTime, double columnWidth, double pixelsPerMs);
  std::int64_t timeX(std::int64_t ms) const;

  const ShowDocument* document_;
  std::size_t count_;
  bool byTime_;
  double columnWidth_;
  double pixelsPerMs_;
  double foot_;
};

// A horizontal scroll bar holds an int: positions wider than that are
// counted in units of several pixels, as few as keep the range in an int.
int ScrollUnit(std::int64_t range);

}  // namespace editor
