/*
 * Checks the conversion of frames to text and back. The form of a single frame is pinned down
 * first, then used to predict the text of several, which is parsed again and compared with the
 * originals. The remaining cases give the parser loosely typed text and text it must reject.
 */
#include "editor/frame_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor {
namespace {

Lamps LampsFrom(const std::string& digits) {
  Lamps lamps{};
  // Short input leaves the remaining lamps at 0 and surplus digits are dropped, so "02" sets only
  // lamp 1, to the value 2.
  for (std::size_t i = 0; i < digits.size() && i < lamps.size(); ++i)
    lamps[i] = static_cast<std::uint8_t>(digits[i] - '0');
  return lamps;
}

TEST(FrameText, TheHouseFormIsTheDelayThenThreeDottedLines) {
  const FrameContent frame{250, LampsFrom("1000000002" + std::string(85, '0') + "1")};
  EXPECT_EQ(HouseForm(frame),
            "@250\n10000000.02000000.00000000.00000000\n00000000.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000001\n");
}

TEST(FrameText, FramesGoToTextAndComeBackAsTheyWere) {
  const std::vector<FrameContent> frames = {
      {100, LampsFrom(std::string(96, '1'))},
      {0, LampsFrom("0200000000300000")},
      {2147483647, LampsFrom(std::string(95, '0') + "1")},
  };
  const std::string text = FramesText(frames);
  EXPECT_EQ(text, HouseForm(frames[0]) + "\n" + HouseForm(frames[1]) + "\n" + HouseForm(frames[2]) + "\n");
  EXPECT_EQ(FramesFromText(text, "."), frames);
}

TEST(FrameText, TextFromATextEditorPastesAsThePlayerReadsIt) {
  // Mixes CRLF and LF, a space after the @, a comma fraction that is dropped to give 250, a row
  // without dots, and a last row without a newline.
  const std::string file =
      "# copied from a show\r\n@ 250,5 \r\n10000000.00000000.00000000.00000000\r\n"
      "00000000000000000000000000000000\r\n00000000.00000000.00000000.00000011\r\n\r\n"
      "@50\n1\n\n\n\n@40\n" +
      std::string(32, '1') + "\n" + std::string(32, '0') + "\n" + std::string(32, '1');
  const auto frames = FramesFromText(file, ",");
  ASSERT_TRUE(frames.has_value());
  ASSERT_EQ(frames->size(), 3u);
  EXPECT_EQ((*frames)[0], (FrameContent{250, LampsFrom("1" + std::string(93, '0') + "11")}));
  // A frame of one digit shows what the controller shows: the lowest bit of the first byte.
  EXPECT_EQ((*frames)[1], (FrameContent{50, LampsFrom("00000001")}));
  EXPECT_EQ((*frames)[2],
            (FrameContent{40, LampsFrom(std::string(32, '1') + std::string(32, '0') + std::string(32, '1'))}));
}

TEST(FrameText, TextWithoutFramesOrThatThePlayerRefusesGivesNone) {
  // The last text has a single row of digits and no blank lines after it; the one-digit frame
  // accepted above is followed by blank lines.
  for (const std::string text : {"", "just words\n# and a comment", "@100\n0000x000\n\n\n", "@100\n00000000\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(FramesFromText(text, ".").has_value());
  }
}

}  // namespace
}  // namespace editor
