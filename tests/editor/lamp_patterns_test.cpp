/*
 * Runs each lamp pattern over small sets of frames and compares the painted lamps, written as a
 * string of digits, with strings worked out by hand. Most patterns rewrite the frames they are
 * given in place, so a test fills them from one known start, applies the pattern and then looks at
 * both the range and lamps outside it. Flash instead returns an edit holding new frames and, when
 * it splits, how many pieces each old frame became; its tests walk those pieces along a running
 * clock. Scatter is held to an exact count of lit lamps and to fixed digits for one seed.
 */
#include "editor/lamp_patterns.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace editor {
namespace {

// Lamps 2 to 5 (from 1) are the range; around them, lamps the patterns
// must leave alone, a weight digit among them.
constexpr LampRange kRange{1, 4};

// Lamps 0 and 5 border the range and are not zero, so a pattern that reaches one lamp too far
// changes a digit that the tests compare.
Lamps Start() {
  Lamps lamps{};
  lamps[0] = 3;
  lamps[1] = 1;  // the range holds 1200: a weight digit to paint over
  lamps[2] = 2;
  lamps[5] = 1;
  lamps[95] = 2;
  return lamps;
}

// A lamp's value is a single digit, so adding it to '0' gives its character: the lamps of Start()
// read "1200".
std::string RangeOf(const Lamps& lamps) {
  std::string digits;
  for (int k = kRange.first; k < kRange.first + kRange.count; ++k) digits.push_back(static_cast<char>('0' + lamps[k]));
  return digits;
}

struct Case {
  const char* name;
  std::function<void(std::vector<Lamps>&)> apply;
  // Its size also decides how many frames the test makes, so a longer list follows a pattern
  // further, past the point where it starts over.
  std::vector<std::string> expected;  // the range in each frame
};

TEST(LampPatterns, PaintTheRangeFrameByFrameAndNothingElse) {
  using D = ChaseDirection;
  // Each frame starts as 1200, which explains the rows that move lamps: shifted up it is 0120, and
  // the weight 2 comes out as a plain 1, so 0110 is expected. Rotating by 9 in a range of 4 is the
  // same as rotating by 1. A bouncing chase of 1 stands at 0, 1, 2, 3, 2, 1 and starts over after
  // 6 frames, showing neither end twice. A bouncing fill takes 8 frames, as it passes through all
  // dark once.
  const std::vector<Case> cases = {
      {"light all", [](auto& f) { LightAll(f, kRange); }, {"1111", "1111"}},
      {"darken all", [](auto& f) { DarkenAll(f, kRange); }, {"0000", "0000"}},
      {"invert", [](auto& f) { Invert(f, kRange); }, {"0011", "0011"}},
      {"chase of 1 forward",
       [](auto& f) { Chase(f, kRange, 1, D::kForward); },
       {"1000", "0100", "0010", "0001", "1000"}},
      {"chase of 2 forward goes round",
       [](auto& f) { Chase(f, kRange, 2, D::kForward); },
       {"1100", "0110", "0011", "1001", "1100"}},
      {"chase of 1 backward",
       [](auto& f) { Chase(f, kRange, 1, D::kBackward); },
       {"0001", "0010", "0100", "1000", "0001"}},
      {"chase of 1 bouncing",
       [](auto& f) { Chase(f, kRange, 1, D::kBounce); },
       {"1000", "0100", "0010", "0001", "0010", "0100", "1000", "0100"}},
      {"chase of 2 bouncing",
       [](auto& f) { Chase(f, kRange, 2, D::kBounce); },
       {"1100", "0110", "0011", "0110", "1100", "0110"}},
      {"chase as long as the range", [](auto& f) { Chase(f, kRange, 4, D::kBounce); }, {"1111", "1111"}},
      {"chase of none", [](auto& f) { Chase(f, kRange, 0, D::kForward); }, {"0000", "0000"}},
      {"fill forward", [](auto& f) { Fill(f, kRange, D::kForward); }, {"1000", "1100", "1110", "1111", "1000"}},
      {"fill backward", [](auto& f) { Fill(f, kRange, D::kBackward); }, {"0001", "0011", "0111", "1111", "0001"}},
      {"fill bouncing",
       [](auto& f) { Fill(f, kRange, D::kBounce); },
       {"1000", "1100", "1110", "1111", "1110", "1100", "1000", "0000", "1000"}},
      {"alternate", [](auto& f) { Alternate(f, kRange); }, {"1010", "0101", "1010", "0101", "1010"}},
      {"shift up", [](auto& f) { Shift(f, kRange, 1); }, {"0110"}},
      {"shift down", [](auto& f) { Shift(f, kRange, -1); }, {"1000"}},
      {"shift past the range", [](auto& f) { Shift(f, kRange, 4); }, {"0000"}},
      {"rotate up", [](auto& f) { Rotate(f, kRange, 1); }, {"0110"}},
      {"rotate down", [](auto& f) { Rotate(f, kRange, -1); }, {"1001"}},
      {"rotate round more than once", [](auto& f) { Rotate(f, kRange, 9); }, {"0110"}},
      {"mirror", [](auto& f) { Mirror(f, kRange); }, {"0011"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Lamps> frames(c.expected.size(), Start());
    c.apply(frames);
    for (std::size_t j = 0; j < frames.size(); ++j) {
      SCOPED_TRACE(testing::Message() << "frame " << j);
      EXPECT_EQ(RangeOf(frames[j]), c.expected[j]);
      Lamps outside = frames[j];
      const Lamps start = Start();
      // Puts the starting digits back into the range of a copy, so that one comparison with
      // Start() covers every lamp outside the range.
      for (int k = kRange.first; k < kRange.first + kRange.count; ++k) outside[k] = start[k];
      EXPECT_EQ(outside, start);
    }
  }
}

TEST(LampPatterns, ChaseAndFillMoveAtTheirSpeedWithTheirWidthAndGap) {
  using D = ChaseDirection;
  using K = PatternSpeed::Kind;
  const auto chase = [](int width, int gap, D direction, PatternSpeed speed, std::vector<std::int32_t> delays = {}) {
    // Captures by value because the returned function runs after this lambda's parameters are
    // gone. With no delays given, Chase gets an empty list.
    return [=](std::vector<Lamps>& f) { Chase(f, kRange, ChaseSettings{width, gap, direction, speed}, delays); };
  };
  const auto fill = [](D direction, PatternSpeed speed, std::vector<std::int32_t> delays = {}) {
    return [=](std::vector<Lamps>& f) { Fill(f, kRange, FillSettings{direction, speed}, delays); };
  };
  // A step is one lamp, and part steps are rounded down. At 3 frames for each lamp, frames 0 to 2
  // stand at step 0 and frame 3 at step 1. Once round 4 lamps over 800 ms, the starts 0, 100, 400
  // and 500 give 0, 0.5, 2 and 2.5, so lamps 0, 0, 2 and 2 of the range. Runs of 2 with gaps of 1
  // repeat every 3 lamps, which in a range of 4 shows as 1101 and comes round after 3 frames.
  const std::vector<Case> cases = {
      {"runs of 1 with gaps of 1", chase(1, 1, D::kForward, {}), {"1010", "0101", "1010"}},
      {"runs of 2 with gaps of 1", chase(2, 1, D::kForward, {}), {"1101", "0110", "1011", "1101"}},
      {"runs with gaps, backward", chase(1, 1, D::kBackward, {}), {"0101", "1010", "0101"}},
      {"runs with gaps, bouncing", chase(1, 1, D::kBounce, {}), {"1010", "0101", "1010"}},
      {"two lamps each frame", chase(1, 0, D::kForward, {K::kLampsPerFrame, 2}), {"1000", "0010", "1000", "0010"}},
      {"three frames for each lamp",
       chase(1, 0, D::kForward, {K::kFramesPerLamp, 3}),
       {"1000", "1000", "1000", "0100", "0100", "0100", "0010"}},
      {"once round over four frames",
       chase(1, 0, D::kForward, {K::kOverTheSelection, 1}, {50, 50, 50, 50}),
       {"1000", "0100", "0010", "0001"}},
      {"once round over two frames", chase(1, 0, D::kForward, {K::kOverTheSelection, 1}), {"1000", "0010"}},
      // Frame starts 0, 100, 400 and 500 of 800 ms: the run stands where
      // each start falls in the 800 ms, not where the frame's number does.
      {"once round over the selection's time",
       chase(1, 0, D::kForward, {K::kOverTheSelection, 1}, {100, 300, 100, 300}),
       {"1000", "1000", "0010", "0010"}},
      {"frames of no time count as equal steps",
       chase(1, 0, D::kForward, {K::kOverTheSelection, 1}, {0, 0, 0, 0}),
       {"1000", "0100", "0010", "0001"}},
      {"fill, two frames for each lamp",
       fill(D::kForward, {K::kFramesPerLamp, 2}),
       {"1000", "1000", "1100", "1100", "1110", "1110", "1111", "1111", "1000"}},
      {"fill, two lamps each frame", fill(D::kBackward, {K::kLampsPerFrame, 2}), {"0001", "0111", "0001"}},
      {"fill once over two frames", fill(D::kForward, {K::kOverTheSelection, 1}), {"1000", "1110"}},
      {"fill bouncing once over the selection",
       fill(D::kBounce, {K::kOverTheSelection, 1}, {10, 10, 10, 10, 10, 10, 10, 10}),
       {"1000", "1100", "1110", "1111", "1110", "1100", "1000", "0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Lamps> frames(c.expected.size(), Start());
    c.apply(frames);
    for (std::size_t j = 0; j < frames.size(); ++j) {
      SCOPED_TRACE(testing::Message() << "frame " << j);
      EXPECT_EQ(RangeOf(frames[j]), c.expected[j]);
      // The two lamps next to the range are enough here to catch a run or a fill that goes over
      // either end.
      EXPECT_EQ(frames[j][0], 3);
      EXPECT_EQ(frames[j][5], 1);
    }
  }
}

TEST(LampPatterns, AGroupsLampsAreGoneAlongAsIfTheyStoodSideBySide) {
  // Lamps 2, 4 and 6 from 1; 200 is no lamp and is left out.
  const LampList group(std::vector<int>{5, 1, 3, 199, 3});
  // The list is sorted and the second 3 dropped as well. The lamps expected below are built from
  // this list, so the test stops here if it differs.
  ASSERT_EQ(group.lamps, (std::vector<int>{1, 3, 5}));
  std::vector<Lamps> frames(4, Start());
  Chase(frames, group, 1, ChaseDirection::kForward);
  // Three lamps make a round of three frames, so frame 3 is back at lamp 1; the unlit lamps
  // between them take no step.
  const std::vector<std::vector<int>> lit = {{1}, {3}, {5}, {1}};
  for (std::size_t j = 0; j < frames.size(); ++j) {
    SCOPED_TRACE(j);
    Lamps expected = Start();
    for (const int lamp : group.lamps) expected[lamp] = 0;
    for (const int lamp : lit[j]) expected[lamp] = 1;
    EXPECT_EQ(frames[j], expected);
  }
  // Mirrors what the chase left: in frame 0 the group reads 1, 0, 0 and turns into 0, 0, 1, which
  // moves the light from lamp 1 to lamp 5.
  Mirror(frames, group);
  EXPECT_EQ(frames[0][5], 1);
  EXPECT_EQ(frames[0][1], 0);
  EXPECT_EQ(frames[0][2], 2) << "a lamp between the group's lamps stays";
}

// Frames of the given delays, each with lamps of its own outside the range.
std::vector<FrameContent> Timed(const std::vector<std::int32_t>& delays) {
  std::vector<FrameContent> frames;
  for (std::size_t j = 0; j < delays.size(); ++j) {
    FrameContent frame{delays[j], Start()};
    // Marks a lamp from 40 to 89, clear of the range and of the lamps Start() sets. Neighbouring
    // frames differ by it, so a piece copied from the wrong neighbour is noticed.
    frame.lamps[40 + j % 50] = 1;
    frames.push_back(frame);
  }
  return frames;
}

TEST(LampPatterns, AFlashWithSplitsIsLitExactlyOnItsTimesAndKeepsEachFramesTimeAndLamps) {
  struct FlashCase {
    FlashSettings flash;
    std::vector<std::int32_t> delays;
  };
  std::vector<std::int32_t> uneven;
  // Unsigned arithmetic wraps around by definition and the start is fixed, so every run gets the
  // same 300 delays. After the shift at most 16 bits are left, so the cast can't turn negative.
  for (std::uint32_t x = 7; uneven.size() < 300;) {
    x = x * 1103515245u + 12345u;
    uneven.push_back(static_cast<std::int32_t>(x >> 16) % 170);  // 0 to 169 ms, some of no time
  }
  const std::vector<FlashCase> cases = {
      {{100, 500, true}, std::vector<std::int32_t>(40, 70)},
      {{100, 500, true}, uneven},
      {{33, 77, true}, uneven},
      {{1, 2, true}, {5, 3, 0, 4}},
  };
  for (const FlashCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flash.onMs << " every " << c.flash.everyMs);
    const std::vector<FrameContent> before = Timed(c.delays);
    const FramesEdit edit = Flash(before, kRange, c.flash);
    ASSERT_EQ(edit.pieces.size(), before.size());
    // Both run on across the old frames and are not reset for each one: next is the place in the
    // new frames, at the time in ms since the first frame began. Flash times count from there, not
    // from the start of each frame.
    std::size_t next = 0;
    std::int64_t at = 0;
    for (std::size_t j = 0; j < before.size(); ++j) {
      SCOPED_TRACE(testing::Message() << "frame " << j);
      ASSERT_GE(edit.pieces[j], 1u);
      std::int64_t length = 0;
      for (std::uint32_t p = 0; p < edit.pieces[j]; ++p, ++next) {
        const FrameContent& piece = edit.frames.at(next);
        const std::int64_t phase = at % c.flash.everyMs;
        // A piece starts lit exactly within an on time, and never runs
        // past the next change from on to off or back.
        EXPECT_EQ(RangeOf(piece.lamps), phase < c.flash.onMs ? "1111" : "0000") << "at " << at;
        // Time left until the flash changes. With 100 ms on in every 500, a piece starting at 70
        // may last at most 30 ms, and one starting at 100 at most 400.
        const std::int64_t change = phase < c.flash.onMs ? c.flash.onMs - phase : c.flash.everyMs - phase;
        EXPECT_LE(piece.delayMs, change) << "at " << at;
        // A cut must not leave an empty piece behind; only a frame that had no time to begin with
        // may give one.
        EXPECT_TRUE(piece.delayMs > 0 || before[j].delayMs == 0);
        Lamps outside = piece.lamps;
        for (int k = kRange.first; k < kRange.first + kRange.count; ++k) outside[k] = before[j].lamps[k];
        EXPECT_EQ(outside, before[j].lamps);
        length += piece.delayMs;
        at += piece.delayMs;
      }
      EXPECT_EQ(length, before[j].delayMs);
    }
    // Each new frame belongs to some old one: the piece counts add up to exactly the frames made,
    // with none left over at the end.
    EXPECT_EQ(next, edit.frames.size());
    // Counted right before they are made: as many as it makes may be made.
    EXPECT_FALSE(Flash(before, kRange, c.flash, edit.frames.size()).tooMany);
    // One less than needed must be refused, which together with the line above pins the limit as
    // inclusive.
    EXPECT_TRUE(Flash(before, kRange, c.flash, edit.frames.size() - 1).tooMany);
  }
  // Frames of 70 ms: the second is cut at 100 ms, the eighth at 500 ms.
  const FramesEdit seventies = Flash(Timed(std::vector<std::int32_t>(8, 70)), kRange, {100, 500, true});
  EXPECT_EQ(seventies.pieces, (std::vector<std::uint32_t>{1, 2, 1, 1, 1, 1, 1, 2}));
  std::vector<std::int32_t> delays;
  for (const FrameContent& frame : seventies.frames) delays.push_back(frame.delayMs);
  EXPECT_EQ(delays, (std::vector<std::int32_t>{70, 30, 40, 70, 70, 70, 70, 70, 10, 60}));

  // A second of 1 ms flashes makes a thousand frames: no more than it may.
  const FramesEdit most = Flash(Timed({600, 400}), kRange, {1, 2, true}, 1000);
  EXPECT_FALSE(most.tooMany);
  EXPECT_EQ(most.frames.size(), 1000u);
  const FramesEdit tooMany = Flash(Timed({600, 400}), kRange, {1, 2, true}, 999);
  EXPECT_TRUE(tooMany.tooMany);
  // A refused flash hands back nothing at all, not the part that would have fitted.
  EXPECT_TRUE(tooMany.frames.empty() && tooMany.pieces.empty());
  // Counted before they are made: a frame of almost 25 days in 1 ms flashes
  // would take some 400 GB.
  EXPECT_TRUE(Flash(Timed({2000000000, 2000000000}), kRange, {1, 2, true}, 1000000).tooMany);
}

TEST(LampPatterns, AFlashWithoutSplitsLightsTheFramesMostlyInItsOnTimes) {
  struct FlashCase {
    const char* name;
    FlashSettings flash;
    std::vector<std::int32_t> delays;
    std::string lit;  // one digit per frame
  };
  // In the second row the frames start at 0, 0, 100, 100 and 500 ms. The first and last have no
  // time and start in an on time, so they are lit; the one at 100 starts just as the light goes
  // off, so it is dark. In the last row 600 ms on in every 500 leaves no dark time, so there is no
  // change to cut at.
  const std::vector<FlashCase> cases = {
      // [90, 120) is a third on, [400, 600) half on.
      {"half or more of the frame", {100, 500, false}, {30, 30, 30, 30, 280, 200}, "111001"},
      {"a frame of no time, by its start", {100, 500, false}, {0, 100, 0, 400, 0}, "11001"},
      {"on all the time", {500, 500, false}, {70, 700}, "11"},
      {"on for no time", {0, 500, false}, {70, 700}, "00"},
      {"splitting with nothing to split", {600, 500, true}, {70, 700}, "11"},
  };
  for (const FlashCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FramesEdit edit = Flash(Timed(c.delays), kRange, c.flash);
    // Empty pieces mean that the frames still match the old ones one to one. This holds for the
    // last row too, although it asks for splits.
    EXPECT_TRUE(edit.pieces.empty());
    std::string lit;
    // Only a wholly lit range counts as 1, so a range lit in part would show up as a wrong 0 in
    // the rows that expect light.
    for (const FrameContent& frame : edit.frames) lit.push_back(RangeOf(frame.lamps) == "1111" ? '1' : '0');
    EXPECT_EQ(lit, c.lit);
  }
}

TEST(LampPatterns, ARangeBeyondTheLampsIsCutToThem) {
  std::vector<Lamps> frames(2, Lamps{});
  // Of lamps 94 to 103 only 94 and 95 exist, so the cut falls on the count and the first lamp
  // stays.
  LightAll(frames, {94, 10});
  EXPECT_EQ(frames[0][93], 0);
  EXPECT_EQ(frames[0][94], 1);
  EXPECT_EQ(frames[1][95], 1);
  // Here the cut is at the front: -3 to 1 leaves two lamps, and the chase goes round those two
  // alone, starting at lamp 0 as if the missing ones had never been asked for.
  Chase(frames, {-3, 5}, 1, ChaseDirection::kForward);  // lamps 0 and 1
  EXPECT_EQ(frames[0][0], 1);
  EXPECT_EQ(frames[1][0], 0);
  EXPECT_EQ(frames[1][1], 1);
}

TEST(LampPatterns, ScatterLightsTheRoundedShareInEveryFrameTheSameWayEverywhere) {
  const LampRange all{0, kLamps};
  for (const int percent : {0, 1, 33, 50, 99, 100}) {
    SCOPED_TRACE(percent);
    std::vector<Lamps> frames(20, Start());
    Scatter(frames, kRange, percent, 7);
    for (const Lamps& lamps : frames) {
      int lit = 0;
      for (int k = kRange.first; k < kRange.first + kRange.count; ++k) {
        // The range starts with a 2 in it. Holding each lamp to 0 or 1 makes the sum below a true
        // count of lit lamps.
        EXPECT_LE(lamps[k], 1);
        lit += lamps[k];
      }
      // Rounds to the nearest lamp in whole numbers: for 4 lamps, 33 percent is 182 / 100, so 1
      // lamp, while 1 percent lights none and 99 percent lights all 4.
      EXPECT_EQ(lit, (percent * 4 + 50) / 100);
      EXPECT_EQ(lamps[0], 3);
      EXPECT_EQ(lamps[95], 2);
    }
    // Paints over the same frames again, now across all lamps. A weight left from Start(), such as
    // the 3 on lamp 0, would push the sum off the expected count.
    Scatter(frames, all, percent, 7);
    for (const Lamps& lamps : frames) {
      int lit = 0;
      for (const std::uint8_t lamp : lamps) lit += lamp;
      EXPECT_EQ(lit, (percent * kLamps + 50) / 100);
    }
  }
  // The seed alone decides, on every machine and with every library: these
  // lamps come from this seed wherever the editor runs.
  std::vector<Lamps> a(3, Lamps{}), b(3, Lamps{}), c(3, Lamps{});
  Scatter(a, all, 25, 2024);
  Scatter(b, all, 25, 2024);
  Scatter(c, all, 25, 2025);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  std::string first;
  for (const std::uint8_t lamp : a[0]) first.push_back(static_cast<char>('0' + lamp));
  // Pins the very digits of the first frame. Any change to how Scatter draws from its seed that
  // moves a lamp here fails, even if the share of lit lamps stays right.
  EXPECT_EQ(first, "001000101000000011010000001110100000011000000000100101000000000010000001000110000000010101001001");
}

}  // namespace
}  // namespace editor
