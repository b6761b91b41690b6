/*
 * Checks the conversions between what a person types or reads and the show's own milliseconds and
 * frame indices. The readers return either a value or the words of a refusal, and Refusal lets the
 * tests look at both outcomes the same way. Further tests cover the splitting of a duration into
 * whole delays and the texts that describe a range, a cursor or a whole show. Only those last
 * texts need a document, which the test fills with equal frames so that every expected time can be
 * worked out by hand.
 */
#include "editor/show_time.h"

#include <gtest/gtest.h>

#include <numeric>

#include "editor/show_document.h"

namespace editor {
namespace {

// Gives an empty string when a value was read, so an empty result means accepted, and the call can
// also stand in a failure message whatever the outcome.
template <typename T>
std::string Refusal(const Typed<T>& typed) {
  const auto* why = std::get_if<std::string>(&typed);
  return why ? *why : std::string();
}

TEST(ShowTimeTest, TimesAreTakenWholeOrRefused) {
  const struct {
    const char* typed;
    std::int64_t ms;  // -1: refused
  } cases[] = {
      {"4:00", 240000},
      {"4:00.000", 240000},
      {"0:20.5", 20500},
      {" 12.5 s ", 12500},
      {"12,5", 12500},
      {"12.5", 12500},
      {"500 ms", 500},
      {"500ms", 500},
      {"1:00:00.001", 3600001},
      {"0.050", 50},
      {"90", 90000},
      {"4:60", -1},
      {"4:5", -1},
      {"1:60:00", -1},
      {"12.5.3", -1},
      {"12.3456", -1},
      {"1e9", -1},
      {"12x", -1},
      {"", -1},
      {"-5", -1},
      {"5.", -1},
      {"1:2:3:4", -1},
      {"1.5 ms", -1},
      {"99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    // A comma is passed as the second argument, yet the table expects both "12,5" and "12.5" to
    // give 12500.
    const Typed<std::int64_t> read = ReadTime(c.typed, ",");
    if (c.ms < 0) {
      EXPECT_FALSE(Refusal(read).empty()) << c.typed;
    } else {
      // The assertion stops the test here, because std::get on a refusal would throw.
      ASSERT_TRUE(std::holds_alternative<std::int64_t>(read)) << c.typed << ": " << Refusal(read);
      EXPECT_EQ(std::get<std::int64_t>(read), c.ms) << c.typed;
    }
  }
  EXPECT_NE(Refusal(ReadTime("99999999999999999999", ".")).find("longer than any show"), std::string::npos);
}

// The delay box takes what it shows: nothing dropped, nothing wrapped.
TEST(ShowTimeTest, DelaysAreWholeMillisecondsWithinWhatAFrameHolds) {
  EXPECT_EQ(std::get<std::int32_t>(ReadDelay("50")), 50);
  EXPECT_EQ(std::get<std::int32_t>(ReadDelay(" 50 ms")), 50);
  EXPECT_EQ(std::get<std::int32_t>(ReadDelay("2147483647")), 2147483647);
  const struct {
    const char* typed;
    const char* words;
  } refused[] = {
      {"12.5", "not a whole number of milliseconds"}, {"1e9", "not a whole number of milliseconds"},
      {"-1", "not a whole number of milliseconds"},   {"", "not a whole number of milliseconds"},
      {"2147483648", "the longest is 2147483647 ms"}, {"99999999999999999999", "the longest is 2147483647 ms"}};
  for (const auto& r : refused) EXPECT_NE(Refusal(ReadDelay(r.typed)).find(r.words), std::string::npos) << r.typed;
}

// Places are typed counting from 1 and held counting from 0, so "401" gives frame 400 and "0" is
// refused. A colon or a unit makes the text a time.
TEST(ShowTimeTest, APlaceIsAFrameNumberOrATime) {
  const auto frame = ReadPlace("401", ".");
  ASSERT_EQ(frame.index(), 0u) << Refusal(frame);
  EXPECT_EQ(std::get<FramePlace>(std::get<0>(frame)).frame, 400u);
  EXPECT_EQ(std::get<FramePlace>(std::get<0>(ReadPlace("100,000", "."))).frame, 99999u);
  EXPECT_EQ(std::get<TimePlace>(std::get<0>(ReadPlace("0:20.000", "."))).ms, 20000);
  EXPECT_EQ(std::get<TimePlace>(std::get<0>(ReadPlace("20 s", "."))).ms, 20000);
  for (const char* bad : {"0", "frame 3", "4:6x", ""}) EXPECT_FALSE(Refusal(ReadPlace(bad, ".")).empty()) << bad;
}

TEST(ShowTimeTest, ADurationSpreadsExactlyAndEvenly) {
  const struct {
    std::int64_t total;
    std::size_t frames;
  } cases[] = {{500, 10}, {500, 3}, {7, 10}, {0, 4}, {100001, 100000}, {2147483647LL * 3, 3}};
  // Sum and spread together pin the result: 500 over 3 must be one 166 and two 167s, and 7 over 10
  // seven ones and three zeros. The sum starts from a 64-bit zero because the last total is three
  // times the largest 32-bit delay.
  for (const auto& c : cases) {
    const std::vector<std::int32_t> delays = SpreadDuration(c.total, c.frames);
    ASSERT_EQ(delays.size(), c.frames);
    EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), std::int64_t{0}), c.total) << c.total << "/" << c.frames;
    const auto [least, most] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_LE(*most - *least, 1) << c.total << "/" << c.frames;
  }
  EXPECT_EQ(SpreadDuration(500, 10), std::vector<std::int32_t>(10, 50));
}

// With 4800 frames of 50 ms, frame index 400 starts at 400 x 50 = 20000 ms and lasts until 20050,
// so 20049 still falls in it. A time past the end gives the last frame.
TEST(ShowTimeTest, TheReadoutsSayWhatARangeCovers) {
  ShowDocument document;
  document.Replace(0, document.frameCount(), std::vector<FrameContent>(4800, FrameContent{50, {}}));
  EXPECT_EQ(RangeText(document, 400, 10, 0, 32),
            "frames 401\u2013410 \u00b7 0:20.000\u20130:20.500 \u00b7 0.500 s \u00b7 lamps 1\u201332");
  EXPECT_EQ(RangeText(document, 4799, 1, 95, 1),
            "frame 4,800 \u00b7 3:59.950\u20134:00.000 \u00b7 0.050 s \u00b7 lamp 96");
  EXPECT_EQ(ShowLengthText(document), "4,800 frames \u00b7 4:00.000");
  EXPECT_EQ(CursorText(document, 400, 2), "frame 401 \u00b7 0:20.000 \u00b7 lamp 3");
  EXPECT_EQ(FrameAt(document, 20000), 400u);
  EXPECT_EQ(FrameAt(document, 20049), 400u);
  EXPECT_EQ(FrameAt(document, 999999), 4799u);
}

}  // namespace
}  // namespace editor
