#include "sequence/text_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sequence {
namespace {

struct SplitCase {
  std::string text;
  char delimiter;
  std::vector<std::string> pieces;
};

// Lines, record fields and delays are all cut with these three functions, so
// they must agree on every piece, including the empty ones at the edges.
TEST(TextFields, PiecesAgreeAcrossCountGetAndSplit) {
  const std::vector<SplitCase> cases = {
      {"", '\n', {}},
      {"a", '\n', {"a"}},
      {"one\ntwo\nthree", '\n', {"one", "two", "three"}},
      {"one\ntwo\n", '\n', {"one", "two", ""}},
      {"\none", '\n', {"", "one"}},
      {"\n", '\n', {"", ""}},
      {"a\n\n\nb", '\n', {"a", "", "", "b"}},
      {"\n\n\n", '\n', {"", "", "", ""}},
      {"@250@fade", '@', {"", "250", "fade"}},
      {"@", '@', {"", ""}},
      {"@1\b101\b\b1.1\b", '\b', {"@1", "101", "", "1.1", ""}},
      {"a,b\nc", ',', {"a", "b\nc"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const std::size_t n = c.pieces.size();
    EXPECT_EQ(CountFields(c.text, c.delimiter), n);

    const std::vector<std::string_view> split = SplitFields(c.text, c.delimiter);
    ASSERT_EQ(split.size(), n);
    for (std::size_t i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(GetField(c.text, c.delimiter, i), c.pieces[i - 1]);
      EXPECT_EQ(split[i - 1], c.pieces[i - 1]);
    }
    // Outside 1..n there is no piece to give.
    EXPECT_EQ(GetField(c.text, c.delimiter, 0), "");
    EXPECT_EQ(GetField(c.text, c.delimiter, n + 1), "");
    EXPECT_EQ(GetField(c.text, c.delimiter, n + 7), "");
  }
}

// The parser keeps the views SplitFields returns, so they must point into the
// text itself rather than into a copy.
TEST(TextFields, PiecesViewIntoTheText) {
  const std::string text = "ab\ncd\n\nef";
  const std::vector<std::string_view> split = SplitFields(text, '\n');
  ASSERT_EQ(split.size(), 4u);
  EXPECT_EQ(split[0].data(), text.data());
  EXPECT_EQ(split[1].data(), text.data() + 3);
  EXPECT_EQ(split[3].data(), text.data() + 7);
  EXPECT_EQ(GetField(text, '\n', 2).data(), text.data() + 3);
}

}  // namespace
}  // namespace sequence
