/*
 * Checks the pixel arithmetic that places lamps in rows and frames in columns. Positions are
 * computed for a lamp, frame or time and then looked up again, so that drawing and hit testing
 * cannot drift apart. Columns come in two layouts, by delay and by equal width, both built over a
 * document from WithDelays. The later cases stretch this to shows wider than an int, to shows
 * squeezed into a fixed width, and to the unit that scales a scroll bar's range.
 */
#include "editor/grid_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace editor {
namespace {

ShowDocument WithDelays(const std::vector<std::int32_t>& delays) {
  std::vector<FrameContent> frames;
  for (std::int32_t delay : delays) frames.push_back(FrameContent{delay, {}});
  ShowDocument document;
  // Replaces whatever frames a new document starts with, so it holds exactly the given delays,
  // with all lamps dark.
  document.Replace(0, document.frameCount(), frames);
  return document;
}

TEST(LampRowsTest, RowsAreFoundAgainAndGapsHoldNoLamp) {
  for (int rowHeight : {LampRows::kSmallestRow, 9, LampRows::kLargestRow}) {
    const LampRows rows(rowHeight);
    for (int lamp = 0; lamp < kLamps; ++lamp) {
      EXPECT_EQ(rows.lampAt(rows.top(lamp)), lamp) << rowHeight;
      // The last pixel of a row is its top plus the height less one; one further is already the
      // gap or the next row.
      EXPECT_EQ(rows.lampAt(rows.top(lamp) + rowHeight - 1), lamp) << rowHeight;
      EXPECT_EQ(rows.nearestLamp(rows.top(lamp)), lamp) << rowHeight;
      // Only a lamp that ends a group has a gap below it, and the very last lamp has no next row
      // to measure to.
      if (lamp + 1 == kLamps || (lamp + 1) % LampRows::kGroup != 0) continue;
      const int gap = rows.top(lamp + 1) - (rows.top(lamp) + rowHeight);
      EXPECT_EQ(gap, (lamp + 1) % LampRows::kDataLine == 0 ? LampRows::kGroupGap : LampRows::kThinGap) << lamp;
      EXPECT_EQ(rows.lampAt(rows.top(lamp) + rowHeight), std::nullopt) << lamp;
      // A point in the gap belongs to the row nearer to it.
      EXPECT_EQ(rows.nearestLamp(rows.top(lamp) + rowHeight), lamp);
      EXPECT_EQ(rows.nearestLamp(rows.top(lamp + 1) - 1), lamp + 1);
    }
    EXPECT_EQ(rows.lampAt(-1), std::nullopt);
    EXPECT_EQ(rows.lampAt(rows.height()), std::nullopt);
    // Unlike lampAt, nearestLamp has an answer outside the rows: below the bottom it stays at the
    // last lamp.
    EXPECT_EQ(rows.nearestLamp(rows.height() + 100), kLamps - 1);
  }
}

TEST(LampRowsTest, FittingFillsTheHeightWithinBounds) {
  EXPECT_EQ(LampRows::Fitting(0).rowHeight(), LampRows::kSmallestRow);
  EXPECT_EQ(LampRows::Fitting(100000).rowHeight(), LampRows::kLargestRow);
  const LampRows fitted = LampRows::Fitting(1000);
  EXPECT_LE(fitted.height(), 1000);
  // One pixel more per row would overflow, so the fitted height is the largest that fits, not just
  // one that does.
  EXPECT_GT(LampRows(fitted.rowHeight() + 1).height(), 1000);
}

// Frames of 0 ms next to long ones, and a run of equal starts: the binary
// search must agree with walking the columns one by one.
TEST(FrameColumnsTest, TheTimeLayoutFindsTheColumnAtEveryPoint) {
  const ShowDocument document = WithDelays({100, 0, 0, 7, 3, 250, 0, 1, 1000, 40});
  for (double pixelsPerMs : {0.01, 0.2, 1.0, 3.5}) {
    const FrameColumns columns = FrameColumns::ByTime(&document, pixelsPerMs);
    // Moves only forward as x grows, and may pass several columns at one x, since at the small
    // scales columns can be narrower than a pixel.
    std::size_t expected = 0;
    for (std::int64_t x = 0; x < columns.totalWidth(); ++x) {
      while (columns.right(expected) <= x) ++expected;
      ASSERT_EQ(columns.frameAt(x), expected) << "x " << x << " at " << pixelsPerMs;
    }
    // The point just past the last column gives the frame count, not the last frame.
    EXPECT_EQ(columns.frameAt(columns.totalWidth()), document.frameCount());
    // Every column can be clicked, down to the zooms where a whole show is wanted on screen.
    if (pixelsPerMs < FrameColumns::kFullFootPixelsPerMs) continue;
    for (std::size_t frame = 0; frame < document.frameCount(); ++frame) {
      EXPECT_GE(columns.right(frame) - columns.left(frame), FrameColumns::kFoot) << frame;
    }
  }
}

TEST(FrameColumnsTest, WidthFollowsTheDelayAndTheRulerAgreesWithTheColumns) {
  const ShowDocument document = WithDelays({100, 0, 40, 260});
  const FrameColumns columns = FrameColumns::ByTime(&document, 2.0);
  EXPECT_EQ(columns.right(0) - columns.left(0), 200 + FrameColumns::kFoot);
  EXPECT_EQ(columns.right(1) - columns.left(1), FrameColumns::kFoot);
  // 120 ms is 20 ms into frame 3 (frame 2 is 0 ms long and starts at 100, as frame 3 does).
  EXPECT_EQ(columns.xOfTime(100), columns.left(2));
  EXPECT_EQ(columns.xOfTime(120), columns.left(2) + 40);
  // The starts are 0, 100, 100 and 140 ms in a show of 400, so 139 and 140 lie on either side of a
  // frame boundary and 399 is the last millisecond.
  for (std::int64_t ms : {0, 37, 100, 139, 140, 399}) EXPECT_EQ(columns.timeAt(columns.xOfTime(ms)), ms) << ms;
  EXPECT_EQ(columns.xOfTime(document.lengthMs()), columns.totalWidth());
  // Dragging a right edge to where a delay would put it gives that delay back.
  for (std::int32_t delay : {0, 1, 55, 1000}) {
    // The foot is not part of the delay: at 2 pixels per ms, 55 ms puts the edge 110 pixels beyond
    // it.
    EXPECT_EQ(columns.delayForRight(2, columns.left(2) + FrameColumns::kFoot + 2 * delay), delay);
  }
  EXPECT_EQ(columns.delayForRight(2, columns.left(2) - 50), 0);
}

TEST(FrameColumnsTest, ShowsWiderThanAnIntStayInRange) {
  const ShowDocument document = WithDelays(std::vector<std::int32_t>(1000, std::numeric_limits<std::int32_t>::max()));
  const FrameColumns columns = FrameColumns::ByTime(&document, 64);
  // At 64 pixels per ms the show is about 1.4e14 pixels wide, so positions need 64 bits.
  EXPECT_GT(columns.totalWidth(), std::int64_t{std::numeric_limits<int>::max()} * 1000);
  EXPECT_EQ(columns.frameAt(columns.left(777) + 5), 777u);
  const int unit = ScrollUnit(columns.totalWidth());
  EXPECT_LE(columns.totalWidth() / unit, std::numeric_limits<int>::max());

  // Equal columns ignore the delays: 1000 frames of 12 pixels end at 12000, which is already past
  // the last frame.
  const FrameColumns equal = FrameColumns::ByFrame(&document, 12);
  EXPECT_EQ(equal.totalWidth(), 12000);
  EXPECT_EQ(equal.frameAt(11999), 999u);
  EXPECT_EQ(equal.frameAt(12000), 1000u);
}

// Zoom to fit: the whole show in the width, in either layout, however many
// frames and however long, and the columns still found where they are drawn.
TEST(FrameColumnsTest, AFittedShowFillsTheWidthAndItsColumnsAreFoundAgain) {
  const struct {
    std::size_t frames;
    std::int32_t delayMs;
    std::int64_t width;
  } cases[] = {{10, 100, 1500},
               {4800, 50, 1500},
               {100000, 50, 1700},
               {100000, 0, 900},
               {100000, std::numeric_limits<std::int32_t>::max(), 1700}};
  for (const auto& c : cases) {
    std::vector<std::int32_t> delays(c.frames, c.delayMs);
    // One empty frame among equal ones makes the columns uneven in the time layout.
    if (c.frames > 1) delays[1] = 0;
    const ShowDocument document = WithDelays(delays);
    const FrameColumns layouts[] = {
        FrameColumns::ByFrame(&document, FrameColumns::ColumnWidthFitting(c.frames, c.width)),
        FrameColumns::ByTime(&document, FrameColumns::PixelsPerMsFitting(c.frames, document.lengthMs(), c.width))};
    for (const FrameColumns& columns : layouts) {
      SCOPED_TRACE(testing::Message() << c.frames << " frames of " << c.delayMs << " ms, by time " << columns.byTime());
      EXPECT_LE(columns.totalWidth(), c.width);
      // Rounding may leave the show up to 2 pixels short of the width, but never over it.
      EXPECT_GE(columns.totalWidth(), c.width - 2);
      for (std::int64_t x = 0; x < columns.totalWidth(); x += 7) {
        const std::size_t frame = columns.frameAt(x);
        // Has to stop the test here, because left and right are asked for this frame next.
        ASSERT_LT(frame, c.frames);
        EXPECT_LE(columns.left(frame), x);
        EXPECT_GT(columns.right(frame), x);
      }
    }
  }
}

TEST(ScrollUnitTest, IsOnePixelUntilTheRangeOutgrowsTheBar) {
  constexpr std::int64_t kBar = std::int64_t{1} << 30;
  const struct {
    std::int64_t range;
    int unit;
  } cases[] = {{0, 1}, {1000, 1}, {kBar, 1}, {kBar + 1, 2}, {kBar * 3, 3}, {kBar * 1000 + 1, 1001}};
  for (const auto& c : cases) EXPECT_EQ(ScrollUnit(c.range), c.unit) << c.range;
}

}  // namespace
}  // namespace editor
