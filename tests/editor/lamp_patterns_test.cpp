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

Lamps Start() {
  Lamps lamps{};
  lamps[0] = 3;
  lamps[1] = 1;  // the range holds 1200: a weight digit to paint over
  lamps[2] = 2;
  lamps[5] = 1;
  lamps[95] = 2;
  return lamps;
}

std::string RangeOf(const Lamps& lamps) {
  std::string digits;
  for (int k = kRange.first; k < kRange.first + kRange.count; ++k) digits.push_back(static_cast<char>('0' + lamps[k]));
  return digits;
}

struct Case {
  const char* name;
  std::function<void(std::vector<Lamps>&)> apply;
  std::vector<std::string> expected;  // the range in each frame
};

TEST(LampPatterns, PaintTheRangeFrameByFrameAndNothingElse) {
  using D = ChaseDirection;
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
      for (int k = kRange.first; k < kRange.first + kRange.count; ++k) outside[k] = start[k];
      EXPECT_EQ(outside, start);
    }
  }
}

TEST(LampPatterns, ARangeBeyondTheLampsIsCutToThem) {
  std::vector<Lamps> frames(2, Lamps{});
  LightAll(frames, {94, 10});
  EXPECT_EQ(frames[0][93], 0);
  EXPECT_EQ(frames[0][94], 1);
  EXPECT_EQ(frames[1][95], 1);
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
        EXPECT_LE(lamps[k], 1);
        lit += lamps[k];
      }
      EXPECT_EQ(lit, (percent * 4 + 50) / 100);
      EXPECT_EQ(lamps[0], 3);
      EXPECT_EQ(lamps[95], 2);
    }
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
  EXPECT_EQ(first, "001000101000000011010000001110100000011000000000100101000000000010000001000110000000010101001001");
}

}  // namespace
}  // namespace editor
