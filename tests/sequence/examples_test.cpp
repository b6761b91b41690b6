// The sequences in examples/ are the first files a new user plays: each must
// load, play something, and say truly how long one loop takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <regex>
#include <string>

#include "sequence/sequence_file.h"

namespace sequence {
namespace {

namespace fs = std::filesystem;

TEST(Examples, EachLoadsPlaysAndStatesItsLoopLength) {
  const fs::path folder = fs::path(ORVANELLE_SOURCE_DIR) / "examples";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".seq") continue;
    ++seen;
    SCOPED_TRACE(entry.path().filename().string());
    const LoadOutcome outcome = LoadSequenceFile(entry.path(), ".");
    ASSERT_EQ(outcome.status, LoadOutcome::Status::kLoaded) << outcome.message;
    EXPECT_EQ(outcome.warning, "") << "an example plays as written";
    const Sequence& show = outcome.sequence;
    // The first element is not a frame of the file, so three elements mean two frames.
    ASSERT_GE(show.encoded.size(), 3u) << "an example plays at least two frames";
    EXPECT_EQ(show.text.rfind('#', 0), 0u) << "an example opens with comment lines";

    const std::string listing = show.listing();
    // The match keeps iterators into listing rather than copies, so listing has to be a named
    // string that outlives it; the regex may go.
    const std::smatch found = [&] {
      std::smatch m;
      std::regex_search(listing, m, std::regex(R"(one loop takes ([0-9.]+) s)"));
      return m;
    }();
    ASSERT_FALSE(found.empty()) << "the comments say how long one loop takes";
    // Starts past that first element, and from 0L so that the sum is a long.
    const long totalMs = std::accumulate(show.encoded.begin() + 1, show.encoded.end(), 0L,
                                         [](long sum, const EncodedFrame& f) { return sum + f.delayMs; });
    // The comment must state the exact sum, not a rounded one: 3450 ms has to read 3.45, as 3.5
    // would fail.
    EXPECT_DOUBLE_EQ(std::stod(found[1].str()), static_cast<double>(totalMs) / 1000.0);
  }
  // Without this count, an empty folder would pass with the loop never entered.
  EXPECT_GE(seen, 3) << "examples/ holds the demo sequences";
}

}  // namespace
}  // namespace sequence
