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

// Record fields and delays are cut with these two functions, so they must
// agree on every piece, including the empty ones at the edges.
TEST(TextFields, PiecesAgreeAcrossCountAndGet) {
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
    for (std::size_t i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(GetField(c.text, c.delimiter, i), c.pieces[i - 1]);
    }
    // Outside 1..n there is no piece to give.
    EXPECT_EQ(GetField(c.text, c.delimiter, 0), "");
    EXPECT_EQ(GetField(c.text, c.delimiter, n + 1), "");
    EXPECT_EQ(GetField(c.text, c.delimiter, n + 7), "");
  }
}

}  // namespace
}  // namespace sequence
